// Option page commands: "Update" and "Date/Time Set", the editing of the identity boxes, the interval
// and the alarm grid, the display font and trace colours.
#include "logger/mainwindow/MessageLooks.h"
#include "logger/mainwindow/OptionPage.h"

#include "common/AppContext.h"
#include "common/ClockSequence.h"
#include "common/forms/IdentityBox.h"
#include "common/forms/UpdateBoxes.h"
#include "common/forms/frmUpload.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/core/DueRules.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/modMain.h"
#include "logger/pagelogic/LoggerDetector.h"
#include "logger/pagelogic/OptionEdit.h"
#include "logger/pagekit/PageHost.h"
#include "platform/widgets/FontColorDialogs.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <memory>

using namespace platform::FormControls;

namespace {

using MessageLooks::kGreen;
using MessageLooks::kRed;

// Runs a callback when the watched control loses the focus.
class FocusOutWatcher : public QObject
{
public:
    FocusOutWatcher(QObject* parent, std::function<void()> onFocusOut)
        : QObject(parent), m_onFocusOut(std::move(onFocusOut))
    {
    }

protected:
    // The event is only observed: after the callback the base filter returns false, so the box
    // still handles the focus loss itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onFocusOut();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocusOut;
};

} // namespace

// Each lambda copies k, since the loop variable is gone when a signal arrives. All buttons are
// wired, even those these handlers give no action: cmdOption 2 and 3, cmdOptionDisp 5 and 6.
void OptionPage::ConnectOptionCommands()
{
    for (int k = 0; k < 4; ++k)
        connect(cmdOption[size_t(k)], &QPushButton::clicked, this, [this, k] { cmdOption_Click(k); });
    for (int k = 0; k < 7; ++k)
        connect(cmdOptionDisp[size_t(k)], &QPushButton::clicked, this, [this, k] { cmdOptionDisp_Click(k); });
    for (int k = 0; k < 3; ++k) {
        QLineEdit* box = txtOption[size_t(k)];
        modMain::UseIdentityFilter(box, k);
        // Every accepted edit stores the whole text, so no command ever sees a text one key short; the
        // page's own fill does not count as an edit.
        connect(box, &QLineEdit::textEdited, this, [this, k] { txtOption_Validate(k); });
        // A box left blank because no read stands for the detector holds nothing the user gave.
        box->installEventFilter(new FocusOutWatcher(box, [this, k] { txtOption_Validate(k); }));
    }
    connect(vfgOption, &platform::Grid::ValidateEdit, this, &OptionPage::vfgOption_ValidateEdit);
}

// ---------------------------------------------------------------------------------------------------
// Editing.

void OptionPage::txtOption_Validate(int index)
{
    // Nothing typed reaches an instrument that stands for no detector.
    if (!m_detector.DetectorRead())
        return;
    clsInstrument& instrument = m_detector.Current();
    const QString text = txtOption[size_t(index)]->text();
    switch (index) {
    case 0: instrument.setSerialNo(text); break;
    case 1: instrument.setStationID(text); break;
    case 2: instrument.setUserID(text); break;
    default: break;
    }
}

// Judges the text of the edited cell. An accepted value is stored and the editor text replaced by
// its shown form; a refused one sets cancel and leaves the reason in the grid, where CommitEdits
// picks it up for its box.
void OptionPage::vfgOption_ValidateEdit(int row, int column, bool& cancel)
{
    // While the flag is up the grid is being written by code, so a nested ValidateEdit is ignored.
    if (m_optionGridFilling)
        return;
    {
        const QScopedValueRollback<bool> storing(m_optionGridFilling, true);
        const int gas = row - OptionEdit::kFirstGasRow;
        clsInstrument& instrument = m_detector.Current();
        const OptionEdit::EditResult result =
            OptionEdit::ApplyOptionEdit(instrument, vfgOption->EditText(), column, gas);
        if (result.accepted) {
            OptionEdit::StoreOptionValue(instrument, column, gas, result.value);
            vfgOption->setEditText(result.shownText);
        } else {
            cancel = true;
            vfgOption->setEditRefusal(result.why);
        }
    }
    // Runs after the inner block, when the flag is back to its former value. The checks compare
    // warning with alarm points, so a new value in one cell can change the verdict on another.
    MarkOptionErrors();
}

// ---------------------------------------------------------------------------------------------------
// Commands.

OptionPage::~OptionPage() = default;

bool OptionPage::CommitEdits()
{
    if (vfgOption->FinishEditing())
        return true;
    Refuse(vfgOption->EditRefusal(), modMain::GetMessage(30906));
    return false;
}

void OptionPage::cmdOption_Click(int index)
{
    // The index is tested first, so a button without a command here does not force an open cell to
    // be committed. A refused cell stops the command before the buttons are locked.
    if ((index != 0 && index != 1) || !CommitEdits())
        return;
    // Neither command may start again while the link still waits for the detector.
    cmdOption[0]->setEnabled(false);
    cmdOption[1]->setEnabled(false);
    // A guard for scope exit: a shared_ptr runs its deleter even for a null pointer, which a
    // unique_ptr would not. The buttons are therefore set again on each way out, an early return
    // or exception included.
    const std::shared_ptr<void> unlock(nullptr, [this](void*) {
        // Asked when the command ends, not when it starts: if the link was lost during the run,
        // both buttons stay off.
        const bool connected = m_link.Connected();
        cmdOption[0]->setEnabled(connected);
        cmdOption[1]->setEnabled(connected);
    });
    if (index == 0)
        UpdateInstrument();
    else
        SetDetectorClock();
}

// The sequence calls back through UpdateHost, which this page implements, for the read, the boxes,
// the log lines and the start and end of the write. The sequence object lives only until this
// statement ends.
void OptionPage::UpdateInstrument()
{
    UpdateOptions options;
    options.FailedText = 5430;
    UpdateSequence(m_link, m_detector.Source(), *this, options).Run(m_detector.Current());
}

bool OptionPage::ReadDetector(clsInstrument& fresh)
{
    const bool read = m_detector.ReadAside(fresh, [this] { return m_downloads.ReadInstrument(); });
    // The pages' refill gave the commands back; the write is still to come.
    cmdOption[0]->setEnabled(false);
    cmdOption[1]->setEnabled(false);
    return read;
}

void OptionPage::ShowPage()
{
    // Replaced() comes first because a refill of the pages can turn the two buttons on again, as
    // after the read; locking them before it would not last.
    m_detector.Replaced();
    cmdOption[0]->setEnabled(false);
    cmdOption[1]->setEnabled(false);
}

void OptionPage::Refuse(const QString& text, const QString& title)
{
    UpdateBoxes::Refuse(text, title, m_host.DialogParent());
}

bool OptionPage::Ask(const QString& text, const QString& title)
{
    return UpdateBoxes::Ask(text, title, m_host.DialogParent());
}

void OptionPage::Inform(const QString& text, const QString& title)
{
    UpdateBoxes::Inform(text, title, m_host.DialogParent());
}

void OptionPage::Log(const QString& text, Tone tone)
{
    m_window.AppendInfoLog(text, tone == Tone::Progress ? kGreen : kRed);
}

void OptionPage::OpenProgress()
{
    // A lambda capturing this reference refers to the link object itself, not to the local name,
    // so the hooks stay valid after the function returns. They need the link to outlive
    // m_progress.
    uclNvif& link = m_link;
    m_progress = std::make_unique<frmUpload>(m_session.Operation(), m_app, m_host.DialogParent());
    m_progress->setLinkHooks({[&link] { link.setCancel(true); }, [&link](const QString& line) { link.AddLog(line); }});
    m_progress->show();
    m_progress->setUploadText(modMain::GetMessage(6001));
    m_progress->setWindowTitle(modMain::GetMessage(6057));
    link.AddLog(modMain::GetMessage(5535, {modMain::GeneralDateText(m_host.Now().toDateTime())}));
}

void OptionPage::WriteStarted()
{
    // Hold() returns false when it has locked nothing; the answer is kept so that WriteEnded
    // releases only a hold taken here.
    m_holding = m_downloads.Hold();
    OpenProgress();
}

// Must follow WriteStarted, which creates the m_progress closed here. The window is gone before
// the Download commands are given back.
void OptionPage::WriteEnded()
{
    m_progress->close();
    m_progress.reset();
    if (m_holding)
        m_downloads.Release();
    m_holding = false;
}

void OptionPage::SetDetectorClock()
{
    // The time goes in as a function, so the sequence can read the clock when it needs it instead
    // of using the moment of the click.
    ClockSequence(m_link, *this, m_detector.Source(), 5430).Run(m_detector.Current(), [this] { return m_host.Now(); });
}

// ---------------------------------------------------------------------------------------------------
// Display font and trace colours.

void OptionPage::cmdOptionDisp_Click(int index)
{
    if (index == 0) {
        platform::FontChoice start;
        const QFont current = cmdOptionDisp[0]->font();
        // Without a stored family the dialog starts from the button's font. QFontInfo gives the
        // family really in use, which can differ from the one asked for.
        start.Name = m_app.DisplayFont.Name.isEmpty() ? QFontInfo(current).family() : m_app.DisplayFont.Name;
        start.Size = m_app.DisplayFont.Size > 0 ? m_app.DisplayFont.Size : current.pointSizeF();
        start.Bold = m_app.DisplayFont.Bold;
        start.Italic = m_app.DisplayFont.Italic;
        start.Underline = m_app.DisplayFont.Underline;
        const platform::FontChoice chosen = platform::FontColorDialogs::ChooseFont(start, m_host.DialogParent());
        // Cancel (or the same choice) changes nothing.
        if (chosen == start)
            return;
        QFont font = current;
        font.setFamilies({chosen.Name});
        // pointSizeF() is -1 for a font set in pixels, so the choice may carry no usable size; the
        // button then keeps its own.
        if (chosen.Size > 0)
            font.setPointSizeF(chosen.Size);
        font.setBold(chosen.Bold);
        font.setItalic(chosen.Italic);
        font.setUnderline(chosen.Underline);
        cmdOptionDisp[0]->setFont(font);
        cmdOptionDisp[0]->setText(QStringLiteral("%1(%2)").arg(chosen.Name, QString::number(chosen.Size)));
        m_app.DisplayFont.Name = chosen.Name;
        m_app.DisplayFont.Size = static_cast<float>(chosen.Size);
        m_app.DisplayFont.Bold = chosen.Bold;
        m_app.DisplayFont.Italic = chosen.Italic;
        m_app.DisplayFont.Underline = chosen.Underline;
        return;
    }
    if (index < 1 || index > 4)
        return;
    QPushButton* button = cmdOptionDisp[size_t(index)];
    const Colour start = ButtonColour(button);
    const Colour colour = FromColor(platform::FontColorDialogs::ChooseColor(ToColor(start), m_host.DialogParent()));
    if (colour == start)
        return;
    setButtonColour(button, colour);
    // Buttons 1 to 4 stand for traces 0 to 3: button 3 writes GraphColors[2] and signals trace 2.
    // The store comes first, so a listener that reads the settings finds the new colour.
    m_app.GraphColors[size_t(index - 1)] = colour;
    emit GraphColourChanged(index - 1, colour);
}
