// The factory-settings dialog: twelve factory-level options of a detector on a grid. It edits a private
// copy of the caller's instrument; after OK the copy holds only the items the user changed, flagged, for the
// caller to copy back.
#pragma once

#include "common/forms/frmFsDialogBase.h"

#include <QString>

#include <optional>

class frmFsDialog : public frmFsDialogBase
{
    Q_OBJECT
public:
    static constexpr int kRows = 13; // row 0 is the header, rows 1 to 12 the items
    static constexpr int kCols = 3;  // captions, values, the hidden list texts
    static constexpr int kSerialMaxLength = 20;
    // The window's designed size in twips.
    static constexpr int kWidthTwips = 5565;
    static constexpr int kHeightTwips = 5985;

    enum class RowKind { Text, Check, List };

    explicit frmFsDialog(const QFont& displayFont, QWidget* parent = nullptr);
    ~frmFsDialog() override;

    void FillGrid() override;
    void AddGridRow(int row, const QString& caption, const QString& value, RowKind kind, const QString& list = {});
    // Index of the value cell's text among the row's choices; -1 for a row without choices.
    int GridValue(int row) const;
    // Sets, through its setter, each item whose row differs from the edit copy.
    void ReadGrid() override;

private:
    void OnBeforeEdit(int row, int col, bool& cancel) override;
    void OnKeyPressEdit(int row, int col, int& key) override;
    void OnValidateValue(int row, const QString& text, bool& cancel) override;
    bool IsChoiceOf(int row, const QString& text) const;
    // The whole number from 0 to high typed into a number row, written back into the editor as the number;
    // none, with the refusal beside the editor, for any other text.
    std::optional<int> TakeWhole(int row, const QString& text, int high);
};
