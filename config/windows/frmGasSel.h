// The gas-choice dialog as this program shows it: the dialog at its design size, laid out by this program's
// rule (GasSelLayout).
#pragma once

#include "config/windows/frmGasSelBase.h"

namespace config {

class frmGasSel : public frmGasSelBase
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
