// Open and save dialogs behind one small interface, so that tests can answer them with a path.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {

struct FileDialogRequest
{
    enum class Kind
    {
        Open, // only an existing file can be chosen
        Save, // asks before an existing file is replaced (see confirmOverwrite); the folder must exist
    };
    Kind kind = Kind::Open;
    QString title;
    QString startPath; // folder or file the dialog starts from
    // Filters as "All files (*.*)|*.*|Config Data (*.seq)|*.seq|": pairs of a caption and its patterns.
    QString filter;
    int filterIndex = 1; // the pair chosen at first, from 1
    // Save only: the dialog asks before an existing file is replaced; off where the caller asks itself.
    bool confirmOverwrite = true;
    // When set, receives the pair chosen when the dialog was closed (from 1).
    int* chosenFilterIndex = nullptr;
};

class FileDialogs
{
public:
    // The chosen path, or the empty text when the user cancelled.
    using Handler = std::function<QString(const FileDialogRequest&)>;

    static QString Show(const FileDialogRequest& request, QWidget* parent = nullptr);
    // Replaces the real dialogs by a handler (an empty handler brings them back); returns the previous one.
    static Handler SetHandler(Handler handler);
};

// Installs a handler for the lifetime of the object and restores the previous one afterwards.
class ScopedFileDialogHandler
{
public:
    explicit ScopedFileDialogHandler(FileDialogs::Handler handler);
    ~ScopedFileDialogHandler();
    ScopedFileDialogHandler(const ScopedFileDialogHandler&) = delete;
    ScopedFileDialogHandler& operator=(const ScopedFileDialogHandler&) = delete;

private:
    FileDialogs::Handler m_previous;
};

} // namespace platform
