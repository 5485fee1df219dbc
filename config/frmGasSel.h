// The gas-choice dialog as this program shows it: the shared dialog at its design size, laid out by this
// program's own rule (GasSelLayout).
#pragma once

#include "common/forms/frmGasSel.h"

namespace config {

class frmGasSel : public ::frmGasSel
{
    Q_OBJECT
public:
    // Design size of the dialog's inner area (twips).
    static constexpr int kWidthTwips = 6690;
    static constexpr int kHeightTwips = 2100;

    frmGasSel(const GasTable& table, const QFont& displayFont, QWidget* parent = nullptr);

protected:
    void Relayout() override;
};

} // namespace config
