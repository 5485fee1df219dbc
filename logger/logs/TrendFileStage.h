// A log's trend file while it is being written: under a temporary name until it is put in place for its rows.
#pragma once

#include <QString>

#include <memory>

class QFile;
namespace modTrendFile {
class TrendFileWriter;
}

// The staged file lies in the final file's folder, so putting it in place is a rename within one folder.
// Whatever has not been put in place when the stage is discarded or destroyed is deleted: an import that
// stops halfway leaves no stray trend file and never touches a stored one.
class TrendFileStage
{
public:
    TrendFileStage();
    ~TrendFileStage();
    TrendFileStage(const TrendFileStage&) = delete;
    TrendFileStage& operator=(const TrendFileStage&) = delete;

    // The writer of the staged file for finalPath, made (empty) on first use and reopened after Close.
    // A stage for another final path is discarded first. Nothing (with the reason) when the file cannot
    // be made or opened. The writer stays valid until Close or Discard.
    modTrendFile::TrendFileWriter* Open(const QString& finalPath, QString* error = nullptr);
    // Writes what the writer holds and closes the file; the staged file stays. False (with the file's
    // name and, when the system gave one, the reason) when a write failed at any time since the stage
    // was made.
    bool Close(QString* error = nullptr);

    bool IsStaged() const { return !m_stagedPath.isEmpty(); }
    // Why a write to the staged file failed, with the system's reason when it gave one (a full disk).
    QString WriteFailure() const;
    QString FinalPath() const { return m_finalPath; }
    // Size of the staged file in bytes (after Close); -1 when nothing is staged.
    qint64 Size() const;

    // Closes, flushes and puts the staged file in place, replacing a file of that name, and flushes the
    // folder. False (with the reason) when it cannot be closed or placed; the staged file then stays for
    // Discard.
    bool Commit(QString* error = nullptr);
    // Closes and deletes the staged file; the final file is left as it is.
    void Discard();

private:
    QString m_finalPath;
    QString m_stagedPath;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<modTrendFile::TrendFileWriter> m_writer;
    bool m_failed = false;
    QString m_reason; // why the first write failed, when the file said
};
