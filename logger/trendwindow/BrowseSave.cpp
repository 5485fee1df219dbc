// The save command's rules that need no window.
#include "logger/trendwindow/BrowseSave.h"

#include "logger/core/modMain.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

namespace BrowseSave {

namespace {

// The file's device as the writers see it: a write goes out whole or fails with its reason. The file
// itself takes only part of a write when the disk fills; the next write would say why, so this one asks
// at once. A full disk is named in the user's language.
class WholeWrites final : public QIODevice
{
public:
    explicit WholeWrites(QFileDevice& file) : m_file(file) { setOpenMode(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            errno = 0;
            const qint64 n = m_file.write(data + done, size - done);
            if (n > 0) {
                done += n;
                continue;
            }
            const int code = errno;
            m_failed = true;
            setErrorString(code == ENOSPC || code == EDQUOT ? modMain::GetMessage(kDiskFullText)
                           : m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                                    : modMain::GetMessage(kShortWriteText));
            return -1;
        }
        return done;
    }

private:
    QFileDevice& m_file;
    bool m_failed = false;
};

} // namespace

QString ProposedName(const QString& lastExportPath, const QString& appFolder, bool graphView)
{
    const QString extension = graphView ? QStringLiteral("bmp") : QStringLiteral("csv");
    if (lastExportPath.isEmpty()) {
        QString folder = appFolder;
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
            folder += QLatin1Char('/');
        return folder + QStringLiteral("Sample.") + extension;
    }
    if (lastExportPath.right(3).compare(extension, Qt::CaseInsensitive) == 0)
        return lastExportPath;
    return lastExportPath.left(std::max<qsizetype>(0, lastExportPath.size() - 3)) + extension;
}

QString SeparatorOf(int filterIndex)
{
    return filterIndex == 2 ? QStringLiteral("\t") : QStringLiteral(",");
}

bool WriteWhole(const QString& path, const std::function<bool(QIODevice&, QString&)>& write, QString& error)
{
    QSaveFile file(path);
    // Unbuffered: a write the disk refuses fails here, not in a flush the commit would pass over.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    WholeWrites device(file);
    if (!write(device, error)) {
        if (error.isEmpty())
            error = device.Failed() ? device.errorString() : modMain::GetMessage(kShortWriteText);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace BrowseSave
