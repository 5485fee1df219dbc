// The gas selection dialog.
#include "config/windows/frmGasSelBase.h"

#include "common/GasTable.h"
#include "common/forms/frmHelpers.h"
#include "instrument/modGasCommon.h"
#include "messages/Messages.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Twips.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace config {

namespace {

constexpr int MinWidthTwips = 3000;
constexpr int MinHeightTwips = 2500;
// Room between the window's edges and the frame.
constexpr int EdgeTwips = 90;

using platform::FormControls::PlaceTwips;

} // namespace

frmGasSelBase::frmGasSelBase(const GasTable& table, const QFont& displayFont, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_table(table)
{
    setWindowTitle(::modMain::GetMessage(5231));
    fraGasSel = new QGroupBox(::modMain::GetMessage(5232), this);
    // The caption sits in the frame's top line, set in from its left end, as a frame with a caption looks.
    fraGasSel->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 0.7em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 3px; }"));
    for (int k = 0; k < kOptions; ++k) {
        optGasList[k] = new QRadioButton(fraGasSel);
        connect(optGasList[k], &QRadioButton::clicked, this, [this, k] { m_selNum = k; });
    }
    cmdGasSel[0] = new QPushButton(::modMain::GetMessage(7010), this);
    cmdGasSel[1] = new QPushButton(::modMain::GetMessage(7011), this);
    cmdGasSel[0]->setDefault(true);
    connect(cmdGasSel[0], &QPushButton::clicked, this, &frmGasSelBase::Ok);
    connect(cmdGasSel[1], &QPushButton::clicked, this, &frmGasSelBase::Cancel);

    // Load.
    ::modMain::ApplyDisplayFont(this, displayFont);
    m_flags = false;
    m_selNum = -1;
    LayoutButtons();
}

void frmGasSelBase::setGasNo(int gasNo)
{
    m_gasNo = gasNo;
    LayoutButtons();
}

std::optional<int> frmGasSelBase::ChosenAlternative() const
{
    if (!m_flags || m_selNum < 0 || m_selNum >= kOptions)
        return std::nullopt;
    return m_selNum;
}

void frmGasSelBase::Ok()
{
    m_flags = true;
    accept();
}

void frmGasSelBase::Cancel()
{
    m_flags = false;
    reject();
}

void frmGasSelBase::LayoutButtons()
{
    int count = 0;
    for (int k = 0; k < kOptions; ++k) {
        // A channel outside the table offers nothing.
        const bool offered = GasTable::InRange(m_gasNo, k) && m_table.Row(m_gasNo, k).Enabled;
        optGasList[k]->setVisible(offered);
        if (!offered)
            continue;
        const GasTableRow& row = m_table.Row(m_gasNo, k);
        optGasList[k]->setText(modGasCommon::GasCaptionOf(row.Name, row.Unit, row.FullScale, row.Points));
        ++count;
    }
    if (count < 5) {
        m_rows = 1;
        m_columns = count;
    } else {
        m_rows = 2;
        m_columns = (count + 1) / 2;
    }
    Relayout();
}

void frmGasSelBase::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Relayout();
}

void frmGasSelBase::Relayout()
{
    if (m_resizing || isMinimized())
        return;
    m_resizing = true;

    // Never below 3000 x 2500, and wide enough that every caption fits its column.
    int widest = 0;
    for (const QRadioButton* option : optGasList)
        widest = std::max(widest, option->isHidden() ? 0 : option->sizeHint().width());
    const double columnsForWidth = std::max(m_columns, 1) + 0.1;
    const int needed =
        static_cast<int>(std::ceil(columnsForWidth * (platform::PixelsToTwipsX(widest) + 120))) + 2 * EdgeTwips;
    const int width = std::max(MinWidthTwips, needed);
    const int height = MinHeightTwips;
    setFixedSize(platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));

    int clientWidth = 0;
    int clientHeight = 0;
    ::modMain::GetClientSizeTwips(this, clientWidth, clientHeight);
    const int buttonHeight = platform::PixelsToTwipsY(cmdGasSel[0]->sizeHint().height());
    // The frame stands inside the window's edges, in line with the buttons below it.
    const double frameWidth = clientWidth - 2 * EdgeTwips;
    const double frameHeight = clientHeight - buttonHeight - 180 - EdgeTwips;
    PlaceTwips(fraGasSel, EdgeTwips, EdgeTwips, frameWidth, frameHeight);

    const int n = 2;
    const double b = std::round(double(clientWidth - 90) / n - 90);
    for (int i = 0; i < n; ++i)
        PlaceTwips(cmdGasSel[i], (b + 90) * i + 90, EdgeTwips + frameHeight + 90, b, buttonHeight);

    // Rows a third of the frame apart, the block of rows in the middle of the room below the frame's caption,
    // at least 240 down from the frame's top.
    const int optionHeight = platform::PixelsToTwipsY(optGasList[0]->sizeHint().height());
    const double pitch = frameHeight / 3;
    const double block = pitch * (std::max(m_rows, 1) - 1) + optionHeight;
    const double firstTop = 240 + std::max(0.0, (frameHeight - 240 - 120 - block) / 2);

    // Indexes count over all eight buttons, hidden ones too: the offered alternatives come first.
    const double columnWidth = frameWidth / (m_columns + 0.1);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const int k = c + r * m_columns;
            if (k >= kOptions)
                continue;
            PlaceTwips(optGasList[k], columnWidth * c + 60, firstTop + pitch * r, columnWidth, optionHeight);
        }
    }
    m_resizing = false;
}

} // namespace config
