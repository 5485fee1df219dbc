// What a long operation of a main window is doing; it picks the progress window's caption and Cancel.
#pragma once

enum class OperationState
{
    Idle,
    LogDownload, // log data or memory download
    ZeroCalibration,
    SpanCalibration,
    AllDownload,
    AutomaticSequence,
    FileSave,
};
