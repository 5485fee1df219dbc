// Caption numbers of the main window.
#include "logger/core/MainCaptions.h"

namespace modMain {

namespace {

// Pairs the main window's controls with the numbers of their texts, grouped by page, and hands the
// whole table out as a read-only view. The numbers do not follow the control index, as cmdInst(2)
// to cmdInst(4) show with 5004, 5009 and 5006, so each pair is written out. Some texts serve
// several controls: 5161 labels cmdBrowse(0), cmdLastCal and cmdLastBump, so a change to that text
// shows on all three.
constexpr CaptionNumber kCaptions[] = {
    // Menu column.
    {"cmdInst(0)", 5002}, {"cmdInst(1)", 5003}, {"cmdInst(2)", 5004},
    {"cmdInst(3)", 5009}, {"cmdInst(4)", 5006}, {"cmdInst(5)", 5007},
    // Download page.
    {"fraMenu(0)", 5002}, {"fraDown(0)", 5021}, {"lblStatus(0)", 5022}, {"lblStatus(1)", 5023},
    {"lblTitle(0)", 5012}, {"fraDown(3)", 5025}, {"lblStatus(2)", 5026}, {"lblStatus(3)", 5027},
    {"lblStatus(4)", 5028}, {"lblStatus(11)", 5048}, {"fraDown(1)", 5032}, {"chkAutoLoad(0)", 5033},
    {"chkAutoLoad(1)", 5034}, {"fraDown(2)", 5035}, {"cmdDown(0)", 5036}, {"cmdDown(1)", 5037},
    {"cmdDown(2)", 5038}, {"cmdDown(3)", 5040}, {"cmdDown(4)", 5041}, {"cmdDown(5)", 5047},
    // Instruments page.
    {"fraMenu(1)", 5051}, {"fraInst", 5052}, {"lblInst(0)", 5053}, {"lblInst(1)", 5054},
    {"lblInst(2)", 5055}, {"lblInst(6)", 5056}, {"lblInst(8)", 5060},
    // Data page. The station-ID box reads text 5104, the user-ID box 5103.
    {"fraMenu(2)", 5101}, {"chkLog(0)", 5102}, {"chkLog(1)", 5104}, {"chkLog(2)", 5103},
    {"cmdDetail", 5005}, {"cmdLogInst", 5025},
    // Log browse page.
    {"fraMenu(3)", 5151}, {"optBrowse(0)", 5152}, {"optBrowse(1)", 5153}, {"chkBrowse(5)", 5154},
    {"chkBrowse(6)", 5155}, {"lblTitle(1)", 5156}, {"cmdBrowse(0)", 5161}, {"cmdBrowse(1)", 5157},
    {"cmdBrowse(2)", 5158}, {"cmdBrowse(3)", 5159}, {"cmdBrowse(4)", 9101}, {"chkEvent", 5160},
    {"chkOutline", 5164},
    // Calibration history page.
    {"fraMenu(4)", 5254}, {"fraMenu41", 5254}, {"optHistory(0)", 5251}, {"optHistory(1)", 5252},
    {"optHistory(2)", 5253}, {"cmdLastCal", 5161}, {"fraMenu42", 5258}, {"optBumpHistory(0)", 5255},
    {"optBumpHistory(1)", 5256}, {"optBumpHistory(2)", 5257}, {"cmdLastBump", 5161},
    // Option page.
    {"fraMenu(5)", 5201}, {"fraOption(0)", 5202}, {"fraOption(1)", 5208}, {"lblOption(0)", 5209},
    {"lblOption(1)", 5210}, {"lblOption(2)", 5211}, {"lblOption(3)", 5212}, {"lblOption(4)", 5213},
    {"lblOption(7)", 5223}, {"lblOption(8)", 5224}, {"cmdOption(0)", 5214}, {"cmdOption(1)", 5215},
    {"cmdOption(2)", 5216}, {"cmdOption(3)", 5221}, {"fraOption(2)", 5216}, {"cmdCal(0)", 5218},
    {"cmdCal(1)", 5219}, {"cmdCal(2)", 5220},
};

} // namespace

std::span<const CaptionNumber> MainWindowCaptionNumbers()
{
    // The span copies nothing. It stays valid for the whole run because the array has static
    // storage, and it takes its length from the array, so a new row needs no count changed
    // elsewhere.
    return kCaptions;
}

} // namespace modMain
