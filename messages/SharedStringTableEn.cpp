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
    {30400, "Serial Port Lost. Date = ~1"},
    {30401, "Serial Port Open Again. Date = ~1"},
};
// clang-format on
} // namespace

std::span<const platform::StringTableEntry> SharedStringTableEn()
{
    return kTable;
}

} // namespace messages
