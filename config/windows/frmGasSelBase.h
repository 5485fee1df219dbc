// The gas selection dialog: one option button per alternative gas that the gas table offers for a channel,
// laid out by its own rule unless a derived dialog lays it out another way (frmGasSel).
#pragma once

#include <QDialog>

#include <optional>

class GasTable;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace config {

class frmGasSelBase : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kOptions = 8; // alternatives 0 to 7; the table's ninth is never offered

    frmGasSelBase(const GasTable& table, const QFont& displayFont, QWidget* parent = nullptr);

    // The channel whose alternatives are offered (0 to 4); setting it lays the buttons out again.
    int GasNo() const { return m_gasNo; }
    void setGasNo(int gasNo);
    // The chosen alternative, -1 while none is chosen.
    int SelNum() const { return m_selNum; }
    void setSelNum(int selNum) { m_selNum = selNum; }
    // True when closed with OK.
    bool Flags() const { return m_flags; }
    void setFlags(bool flags) { m_flags = flags; }

    // What a caller acts on: the alternative when the dialog was closed with OK and one was chosen.
    // OK without a choice gives no value, the same as Cancel: nothing changes.
    std::optional<int> ChosenAlternative() const;

    // The arrangement of the offered buttons.
    int ButtonColumns() const { return m_columns; }
    int ButtonRows() const { return m_rows; }
    QRadioButton* OptionButton(int index) const { return optGasList[index]; }

    void Ok();
    void Cancel();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Places the frame, the buttons and the offered options; a program may lay the dialog out its own way.
    virtual void Relayout();

    QGroupBox* fraGasSel = nullptr;
    QRadioButton* optGasList[kOptions] = {};
    QPushButton* cmdGasSel[2] = {nullptr, nullptr};
    int m_columns = 0;
    int m_rows = 0;
    bool m_resizing = false;

private:
    void LayoutButtons();

    const GasTable& m_table;
    int m_gasNo = 0;
    int m_selNum = -1;
    bool m_flags = false;
};

} // namespace config
