// Staged trend files: written under a temporary name, flushed and renamed into place as the log is stored.
#include "logger/logs/TrendFileStage.h"

#include "instrument/modTrendFile.h"
#include "messages/Messages.h"
#include "platform/CrashPoint.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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
        QTemporaryFile temp(platform::SafeFile::TemporaryTemplate(finalPath));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            if (error)
                *error = ::modMain::GetMessage(30673, {finalPath, temp.errorString()});
            return nullptr;
        }
        m_finalPath = finalPath;
        m_stagedPath = temp.fileName();
        m_failed = false;
        m_reason.clear();
        platform::CrashPoint("trend-file-staged");
    }
    m_file = std::make_unique<QFile>(m_stagedPath);
    // Unbuffered: a write the disk refuses fails at once with the system's reason, which a later seek or
    // flush of a buffer would clear before it is asked for.
    if (!m_file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        if (error)
            *error = ::modMain::GetMessage(30372, {m_stagedPath, m_file->errorString()});
        m_file.reset();
        return nullptr;
    }
    m_writer = std::make_unique<modTrendFile::TrendFileWriter>(*m_file);
    return m_writer.get();
}

bool TrendFileStage::Close(QString* error)
{
    // The first failure's reason is kept (a full disk, a lost device), for the line that names the log.
    const auto failed = [this] {
        if (!m_failed && m_file && m_file->error() != QFileDevice::NoError)
            m_reason = m_file->errorString();
        m_failed = true;
    };
    if (m_writer) {
        platform::FullDiskPoint("trend-last-write", *m_file);
        if (!m_writer->Flush())
            failed();
        m_writer.reset();
    }
    if (m_file) {
        if (!m_file->flush())
            failed();
        m_file->close();
        m_file.reset();
    }
    if (m_failed && error)
        *error = m_reason.isEmpty() ? ::modMain::GetMessage(30674, {m_finalPath})
                                    : ::modMain::GetMessage(30697, {m_finalPath, m_reason});
    return !m_failed;
}

QString TrendFileStage::WriteFailure() const
{
    const QString reason = m_file && m_file->error() != QFileDevice::NoError ? m_file->errorString() : m_reason;
    return reason.isEmpty() ? ::modMain::GetMessage(30674, {m_finalPath})
                            : ::modMain::GetMessage(30697, {m_finalPath, reason});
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
            *error = ::modMain::GetMessage(30675);
        return false;
    }
    if (!Close(error))
        return false;
    // Flushed, then one rename, which replaces a stale file of the same name in the same step, then the
    // folder flushed: after a power cut the name leads to the whole file or to none.
    QString why;
    if (!platform::SafeFile::Place(m_stagedPath, m_finalPath, platform::SafeFile::Replace::Yes, why)) {
        if (error)
            *error = ::modMain::GetMessage(30676, {m_finalPath, why});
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
    m_reason.clear();
}
