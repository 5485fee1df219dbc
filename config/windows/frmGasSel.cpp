// The gas-choice dialog's layout in this program.
#include "config/windows/frmGasSel.h"

#include "common/forms/frmHelpers.h"
#include "config/core/GasSelLayout.h"
#include "platform/widgets/Twips.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace config {

frmGasSel::frmGasSel(const GasTable& table, const QFont& displayFont, QWidget* parent)
    : frmGasSelBase(table, displayFont, parent)
{
    // The base constructor has already laid the dialog out, but by its own rule, since a virtual
    // call there does not reach this override; size and layout are therefore set again here.
    setFixedSize(platform::TwipsToPixelsX(kWidthTwips), platform::TwipsToPixelsY(kHeightTwips));
    Relayout();
}

void frmGasSel::Relayout()
{
    if (m_resizing || isMinimized())
        return;
    m_resizing = true;
    int innerWidth = 0;
    int innerHeight = 0;
    ::modMain::GetClientSizeTwips(this, innerWidth, innerHeight);

    GasSelLayout::Input in;
    in.InnerWidth = innerWidth;
    in.InnerHeight = innerHeight;
    // Set by LayoutButtons from the number of offered gases: five give 2 rows and 3 columns.
    in.Columns = m_columns;
    in.Rows = m_rows;
    in.Options = kOptions;
    // Drawn smaller, a button or an option would no longer hold its text: both keep the height their text
    // needs on the screen.
    const double scaleY = innerHeight / std::max(double(innerHeight), GasSelLayout::kMinUnitsHigh);
    // Divided because place multiplies by the scale again: at scale 0.5 a 300-twip button goes in
    // as 600 units and comes out at 300.
    in.ButtonHeight = platform::PixelsToTwipsY(cmdGasSel[0]->sizeHint().height()) / scaleY;
    in.OptionHeight = platform::PixelsToTwipsY(optGasList[0]->sizeHint().height()) / scaleY;
    const GasSelLayout::Result r = GasSelLayout::LayOut(in);

    const auto place = [&r](QWidget* w, const QRectF& units) {
        w->setGeometry(platform::TwipsToPixelsX(units.left() * r.ScaleX), platform::TwipsToPixelsY(units.top() * r.ScaleY),
                       platform::TwipsToPixelsX(units.width() * r.ScaleX),
                       platform::TwipsToPixelsY(units.height() * r.ScaleY));
    };
    place(fraGasSel, r.Frame);
    for (int i = 0; i < 2; ++i)
        place(cmdGasSel[i], r.Buttons[size_t(i)]);
    for (int k = 0; k < kOptions; ++k) {
        // An option with an empty rectangle keeps its old geometry; LayoutButtons alone decides
        // whether it shows.
        if (!r.Options[size_t(k)].isEmpty())
            place(optGasList[k], r.Options[size_t(k)]);
    }
    // A return added above without this reset would block every later layout.
    m_resizing = false;
}

} // namespace config
