// Staged trend files: written under a temporary name, renamed into place once the log is stored.
#include "logger/logs/TrendFileStage.h"

#include "instrument/modTrendFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

TrendFileStage::TrendFileStage() = default;

TrendFileStage::~TrendFileStage() { Discard(); }

modTrendFile::TrendFileWriter* TrendFileStage::Open(const QString& finalPath, QString* error)
{
    if (IsStaged() && finalPath != m_finalPath)
        Discard();
    if (m_writer)
        return m_writer.get();
    if (!IsStaged()) {
        // A unique name beside the final file; the template's dots keep it apart from any log name.
        QTemporaryFile temp(finalPath + QStringLiteral(".XXXXXX.part"));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            if (error)
                *error = QStringLiteral("The trend file %1 cannot be made: %2").arg(finalPath, temp.errorString());
            return nullptr;
        }
        m_finalPath = finalPath;
        m_stagedPath = temp.fileName();
        m_failed = false;
    }
    m_file = std::make_unique<QFile>(m_stagedPath);
    if (!m_file->open(QIODevice::ReadWrite)) {
        if (error)
            *error = QStringLiteral("The trend file %1 cannot be opened: %2").arg(m_stagedPath, m_file->errorString());
        m_file.reset();
        return nullptr;
    }
    m_writer = std::make_unique<modTrendFile::TrendFileWriter>(*m_file);
    return m_writer.get();
}

bool TrendFileStage::Close(QString* error)
{
    if (m_writer) {
        if (!m_writer->Flush())
            m_failed = true;
        m_writer.reset();
    }
    if (m_file) {
        if (!m_file->flush())
            m_failed = true;
        m_file->close();
        m_file.reset();
    }
    if (m_failed && error)
        *error = QStringLiteral("The trend file %1 could not be written.").arg(m_finalPath);
    return !m_failed;
}

qint64 TrendFileStage::Size() const
{
    if (!IsStaged())
        return -1;
    return m_file ? m_file->size() : QFileInfo(m_stagedPath).size();
}

bool TrendFileStage::Commit(QString* error)
{
    if (!IsStaged()) {
        if (error)
            *error = QStringLiteral("No trend file is waiting to be put in place.");
        return false;
    }
    if (!Close(error))
        return false;
    // One rename, which replaces a stale file of the same name in the same step.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(m_stagedPath.toStdU16String()),
                            std::filesystem::path(m_finalPath.toStdU16String()), ec);
    if (ec) {
        if (error)
            *error = QStringLiteral("The trend file %1 cannot be put in place: %2")
                         .arg(m_finalPath, QString::fromStdString(ec.message()));
        return false;
    }
    m_stagedPath.clear();
    m_finalPath.clear();
    return true;
}

void TrendFileStage::Discard()
{
    m_writer.reset();
    m_file.reset();
    if (IsStaged())
        QFile::remove(m_stagedPath);
    m_stagedPath.clear();
    m_finalPath.clear();
    m_failed = false;
}
