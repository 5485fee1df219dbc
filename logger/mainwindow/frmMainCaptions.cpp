// Captions of the main window in the interface language.
#include "logger/mainwindow/frmMain.h"

#include "common/AppContext.h"
#include "common/forms/frmOpen.h"
#include "instrument/clsInstrument.h"
#include "logger/core/MainCaptions.h"
#include "logger/core/modMain.h"
#include "platform/widgets/Grid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QtDebug>

namespace {

// The table's texts mark no keys: an "&" in them (as in "Get & Save") is shown, not taken as a mnemonic.
QString Literal(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// False when the control shows no caption.
bool SetCaption(QWidget* control, const QString& text)
{
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(Literal(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(Literal(text));
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else
        return false;
    return true;
}

} // namespace

QStringList frmMain::BindCaptions(QWidget& window, std::span<const modMain::CaptionNumber> table)
{
    QStringList unbound;
    for (const modMain::CaptionNumber& entry : table) {
        QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(entry.control));
        if (!control || !SetCaption(control, modMain::GetMessage(entry.number))) {
            qWarning("Caption of %s: no control of that name shows a caption.", entry.control);
            unbound << QString::fromLatin1(entry.control);
        }
    }
    return unbound;
}

void frmMain::LoadCaptions()
{
    const QString language = modMain::GetMessage(101);
    setWindowTitle(modMain::GetMessage(modMain::kMainWindowTitle) + QStringLiteral(" [") +
                   frmOpen::PartNumberCaption(language) + QStringLiteral("]"));
    m_unboundCaptions = BindCaptions(*this, modMain::MainWindowCaptionNumbers());
    // Labels that size themselves to their captions.
    lblTitle0->adjustSize();
    m_download->LoadCaptions();
    m_browse->LoadCaptions();
    m_options->LoadCaptions();
}
