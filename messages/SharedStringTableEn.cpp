// The shared link code's English texts.
#include "messages/SharedStringTable.h"

namespace messages {

namespace {
// clang-format off
constexpr platform::StringTableEntry kTable[] = {
    {5405, "Nivora No Response. Check Port,Cable And Power.~c"},
    {5506, "---Auto Power OFF Start Sequence---.~c"},
    {5507, "---Auto Power OFF Finished---.~c"},
    {5508, "---Auto Power OFF Failed---.~c"},
    {5512, "---StartUp Connect Sequence Started---"},
    {5514, "---StartUp Connect Sequence Finished---~c"},
    {5516, "---Calibration Upload Failed---. Date = ~1~c"},
    {5536, "---Instrument Upload Started---. Date = ~1"},
    {5537, "---Instrument Upload Finished---. Date = ~1[Time = ~2]~c"},
    {5538, "---Instrument Upload Failed---. Date = ~1~c"},
    {5542, "Break Signal Found. Date = ~1"},
    {5543, "Flame Error. Date = ~1"},
    {5544, "Port Over Run. Date = ~1"},
    {5545, "Receive Buffer Over Flow. Date = ~1"},
    {5546, "Parity Error. Date = ~1"},
    {5547, "Send Buffer Over Flow. Date = ~1"},
    {5548, "Device Control Memory Error. Date = ~1"},
    {5549, "R : ~1"},
    {5550, "Nivora ...Conneted. Date = ~1"},
    {5552, "W : ~1"},
    {5556, "--- Data Remove Start Sequence---"},
    {5557, "--- Data Remove Finished---.~c"},
    {5558, "--- Data Remove Failed---.~c"},
    {5560, "--- Current reading download time out.Date= ~1 ---~c"},
    {5569, "--- Dump List Download Started. ---(~1)"},
    {5570, "--- Dump List Download Finished. ---(~1[Time = ~2])~c"},
    {20014, "More than one USB Serial Converter is connected"},
    {20015, "module finder error"},
    {30300, "The file name suffix \"~1\" holds a character a file name cannot hold."},
    {30301, "~1 holds records of ~2 fields, not of ~3."},
    {30302, "The frame was not written: ~1."},
    {30303, "The image file ~1 cannot be written: ~2."},
    {30304, "The exchange did not end within ~1 ms and counts as failed."},
    {30305, "Not written: the clock ~1 is outside the years 2000 to 2099 the detector holds."},
    {30306, "The detector did not report the end of the data clear within ~1 s."},
    {30307, "The IrDA socket could not be opened again: ~1."},
    {30308, "The detector's data was not cleared: its settings or its clock were not written."},
    {30309, "Not sent: the gas flags \"~1\" are not four characters 0 or 1."},
    {30310, "The detector did not finish the zero calibration within ~1 s."},
    {30311, "The port ~1 could not be opened: ~2."},
    {30312, "Not written: ~1 ~2"},
    {30313, "The name of gas ~1"},
    {30314, "The full scale of gas ~1"},
    {30315, "The step of gas ~1"},
    {30316, "The unit of gas ~1"},
    {30317, "~1 of gas ~2"},
    {30318, "has no value."},
    {30319, "is ~1 characters long, its field holds ~2."},
    {30320, "holds a comma."},
    {30321, "holds a control character or a character outside ASCII."},
    {30322, "is no number."},
    {30323, "(~1) needs ~2 characters, its field holds 5."},
    {30324, "Blocks ~1 to ~2 refused: the memory has blocks 0 to ~3."},
    {30325, "The image ~1 cannot be created."},
    {30326, "The image ~1 is missing or not ~2 bytes long."},
    {30327, "Block ~1 did not end within ~2 ms and counts as failed."},
    {30328, "The listing ~1 cannot be written: ~2."},
    {30329, "The listing stopped within ~1 ms and counts as failed."},
    {30330, "The listing is incomplete: ~1 lines were refused."},
    {30331, "The image ~1 cannot be read at offset ~2."},
    {30332, "The log collection could not read the image ~1."},
    {30333, "The printer ~1 reported an error."},
    {30334, "No file can be made in ~1."},
    {30335, "The PDF file ~1 was not written."},
    {30336, "No free file name for the PDF file in ~1."},
    {30354, "~1 cannot be written: ~2"},
};
// clang-format on
} // namespace

std::span<const platform::StringTableEntry> SharedStringTableEn()
{
    // The array converts to a span of its address and length, so nothing is copied and a new entry
    // is counted without any other change. The table has static storage, which keeps the span
    // valid for the whole run; a table local to this function would be gone once it returned. The
    // field width is an argument in 30319 but is written into the text as 5 in 30323, so that text
    // must change along with the field.
    return kTable;
}

} // namespace messages
