// Reader of the memory image's log header, and the names, folders and serial-log lines of the log records.
#include "logger/logs/DumpHeader.h"
#include "logger/logs/LogDecode.h"

#include "instrument/modBinaryDump.h"
#include "instrument/modTrendFile.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/core/modMain.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace DumpHeader {

namespace {

// Offsets inside the fixed part of the header.
constexpr int kLogNoAt = 2;
constexpr int kUserIdAt = 5;
constexpr int kStationIdAt = 21;
constexpr int kSerialNoAt = 38;
constexpr int kIntervalAt = 58;
constexpr int kIdLength = 16;
constexpr int kSerialLength = 20;
// The serial rule: a 0x03 as 13th character ends a 12-character serial number.
constexpr int kShortSerialLength = 12;
constexpr QChar kSerialEnd = QChar(0x03);

// Gas block offsets.
constexpr int kGasNameAt = 1;
constexpr int kGasNameLength = 10;
constexpr int kGasFullAt = 11;
constexpr int kGasDesitAt = 13;
constexpr int kGasPointAt = 15;
constexpr int kGasWarningAt = 16; // then alarm, STEL and TWA, two bytes each
constexpr int kGasRatioAt = 24;

constexpr int kDateLength = 6;
constexpr float kRawNoData = -121.0f;

quint16 be16(QByteArrayView b, int i)
{
    return static_cast<quint16>(logdecode::ByteAt(b, i) << 8 | logdecode::ByteAt(b, i + 1));
}

// Slot of a gas type byte in one of the three groups, or -1 for a byte that is no gas type.
int gasSlot(quint8 type)
{
    for (const quint8 base : {0x02, 0x22, 0x42})
        if (type >= base && type <= base + 5)
            return type - base;
    return -1;
}

bool isRangeMarker(quint8 b) { return b == 0x08 || b == 0x28 || b == 0x48; }

bool readGasBlock(QByteArrayView page, int p, GasListRecord& gas, QString* error)
{
    // The decimals of the block scale its own values.
    const quint8 pointUnit = logdecode::ByteAt(page, p + kGasPointAt);
    const int point = pointUnit & 0x0F;
    gas.Name = modBinaryDump::BytesToText(page, p + kGasNameAt, kGasNameLength).trimmed();
    gas.Point = static_cast<qint16>(point);
    gas.Unit = UnitOfCode(pointUnit >> 4);
    bool ok = Scaled(be16(page, p + kGasFullAt), point, gas.Full) && Scaled(be16(page, p + kGasDesitAt), point, gas.Desit);
    float* points[] = {&gas.Warning, &gas.Alarm, &gas.Stel, &gas.Twa};
    for (int k = 0; k < 4; ++k) {
        const int o = p + kGasWarningAt + 2 * k;
        const qint32 sentinel = modBinaryDump::RawSentinel(logdecode::ByteAt(page, o), logdecode::ByteAt(page, o + 1));
        if (sentinel != 0)
            *points[k] = static_cast<float>(sentinel);
        else
            ok = ok && Scaled(be16(page, o), point, *points[k]);
    }
    const int r = p + kGasRatioAt;
    if (logdecode::ByteAt(page, r) == 0xDD && logdecode::ByteAt(page, r + 1) == 0xDD)
        gas.Ratio = kRawNoData;
    else
        ok = ok && Scaled(be16(page, r), point, gas.Ratio);
    gas.Enable = true;
    if (!ok && error)
        *error = QStringLiteral("A gas block holds a value that is no number.");
    return ok;
}

} // namespace

bool Scaled(quint16 raw, int decimals, float& out)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double divisor = decimals >= 0 && decimals < 16 ? kPowers[decimals] : std::pow(10.0, decimals);
    const double v = static_cast<double>(raw) / divisor;
    const auto f = static_cast<float>(v);
    if (!std::isfinite(f))
        return false;
    out = f;
    return true;
}

QString UnitOfCode(int code)
{
    switch (code) {
    case 0: return QStringLiteral("VOL%");
    case 1: return QStringLiteral("%LEL");
    case 2: return QStringLiteral("ppm");
    case 3: return QStringLiteral("ppb");
    default: return QStringLiteral(" ");
    }
}

bool Read(QByteArrayView page, int& pos, HeaderClass cls, LogHeader& header,
          std::array<GasListRecord, kSlotCount>& gases, const QString& dataFolder, QString* error)
{
    const int p = pos;
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const auto fits = [&](int from, int count) { return from >= 0 && count >= 0 && from + count <= page.size(); };
    const QString pastEnd = ::modMain::GetMessage(30669, {p});

    if (!fits(p, kHeaderFixedSize))
        return fail(pastEnd);
    header.LogNo = be16(page, p + kLogNoAt);
    header.UserID = modMain::BlankToDashes(modBinaryDump::BytesToText(page, p + kUserIdAt, kIdLength), modMain::kUserId);
    header.StationID =
        modMain::BlankToDashes(modBinaryDump::BytesToText(page, p + kStationIdAt, kIdLength), modMain::kStationId);
    QString serial =
        modMain::BlankToDashes(modBinaryDump::BytesToText(page, p + kSerialNoAt, kSerialLength), modMain::kSerialNo);
    if (serial.size() > kShortSerialLength && serial.at(kShortSerialLength) == kSerialEnd)
        serial = serial.left(kShortSerialLength) + QString(kSerialLength - kShortSerialLength, QLatin1Char(' '));
    header.SerialNo = serial;
    header.Interval = be16(page, p + kIntervalAt);

    int q = p + kHeaderFixedSize;
    for (;;) {
        if (!fits(q, 1))
            return fail(pastEnd);
        const int slot = gasSlot(logdecode::ByteAt(page, q));
        if (slot < 0)
            break;
        if (slot >= kSlotCount)
            return fail(::modMain::GetMessage(30670, {p, slot}));
        if (!fits(q, kGasBlockSize))
            return fail(pastEnd);
        if (!readGasBlock(page, q, gases[static_cast<size_t>(slot)], error))
            return false;
        q += kGasBlockSize;
    }
    if (isRangeMarker(logdecode::ByteAt(page, q))) {
        if (!fits(q, kRangeBlockSize))
            return fail(pastEnd);
        for (int k = 0; k < LogHeadKind::kRangeCount; ++k) {
            const int o = q + 1 + 2 * k;
            const bool noData = logdecode::ByteAt(page, o) == 0xDD && logdecode::ByteAt(page, o + 1) == 0xDD;
            // Histories keep the raw number; trend logs read DD DD as no data.
            header.Ranges[static_cast<size_t>(k)] =
                noData && cls != HeaderClass::History ? static_cast<qint32>(kRawNoData) : be16(page, o);
        }
        q += kRangeBlockSize;
    }
    q += 1; // date marker
    if (!fits(q, kDateLength + 1))
        return fail(pastEnd);
    header.Dates = modBinaryDump::BytesToDate(page, q);
    q += kDateLength;
    header.LunchBreak = logdecode::ByteAt(page, q);
    q += 1;

    if (cls != HeaderClass::History) {
        header.Names = LogName(cls == HeaderClass::AlarmTrend ? QStringLiteral("al") : QStringLiteral("iv"),
                               header.Dates, header.SerialNo);
        header.FolderID = FolderIdOf(header.Dates);
        if (!MakeTrendFolder(dataFolder, header.FolderID, error))
            return false;
    }
    pos = q;
    return true;
}

QString LogName(const QString& prefix, OleDate start, const QString& serialNo)
{
    return prefix + start.toDateTime().toString(QStringLiteral("ddHHmmss")) + QLatin1Char('_') + serialNo;
}

QString FolderIdOf(OleDate start)
{
    // "/" stands for the date separator: the reader takes the first and the last two characters.
    return start.toDateTime().toString(QStringLiteral("MM/yy"));
}

QString TrendFolder(const QString& dataFolder, const QString& folderId)
{
    return modMain::TrendFolderOf(dataFolder, folderId);
}

QString TrendFilePath(const QString& dataFolder, const QString& folderId, const QString& names)
{
    return modMain::TrendFilePathOf(dataFolder, folderId, names);
}

QString ResolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    for (;;) {
        const QFileInfo info(existing);
        if (info.exists())
            break;
        // A link that leads nowhere: where it would lead cannot be told.
        if (info.isSymLink())
            return QString();
        const QString parent = info.path();
        if (parent == existing)
            return QString();
        rest.prepend(info.fileName());
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty() || rest.isEmpty())
        return canonical;
    return QDir::cleanPath(canonical + u'/' + rest.join(u'/'));
}

bool LiesInside(const QString& folder, const QString& path)
{
    const QString root = ResolvedPath(folder);
    const QString resolved = ResolvedPath(path);
    if (root.isEmpty() || resolved.isEmpty())
        return false;
    return resolved.startsWith(root.endsWith(u'/') ? root : root + u'/') && resolved.size() > root.size();
}

namespace {

// The clean month folder a folder id names below root, links not followed; empty when its parts are no
// year and month folder or it holds a character no folder id may hold.
QString NamedTrendFolder(const QString& root, const QString& folderId)
{
    QString year;
    QString month;
    modMain::FolderIdParts(folderId, year, month);
    if (root.isEmpty() || modMain::HoldsForeignCharacter(folderId) || !modMain::IsTrendFolderPart(year)
        || !modMain::IsTrendFolderPart(month))
        return QString();
    const QString folder = QDir::cleanPath(TrendFolder(root, folderId));
    return folder.startsWith(root + u'/') ? folder : QString();
}

QString CleanRoot(const QString& dataFolder)
{
    return dataFolder.isEmpty() ? QString() : QDir::cleanPath(QDir(dataFolder).absolutePath());
}

} // namespace

QString StoredTrendFilePath(const QString& dataFolder, const QString& folderId, const QString& names,
                            QString* refusal)
{
    const QString root = CleanRoot(dataFolder);
    const QString folder = NamedTrendFolder(root, folderId);
    const QString name = modTrendFile::CleanFileName(names);
    // Its name alone is not enough: a year or month folder, or the file, may be a link to elsewhere.
    if (!folder.isEmpty() && !name.isEmpty()) {
        const QString path = folder + u'/' + name + QLatin1String(".Dat");
        if (LiesInside(root, path))
            return path;
    }
    if (refusal)
        *refusal = modMain::HoldsForeignCharacter(folderId) ? ::modMain::GetMessage(30691, {names})
                                                            : ::modMain::GetMessage(30671, {names, folderId, dataFolder});
    return QString();
}

QString StoredTrendFolder(const QString& dataFolder, const QString& folderId)
{
    const QString root = CleanRoot(dataFolder);
    const QString folder = NamedTrendFolder(root, folderId);
    return !folder.isEmpty() && LiesInside(root, folder) ? folder : QString();
}

bool MakeFolder(const QString& folder, QString* error)
{
    // The missing folders from the top down, each flushed into its parent once made: after a power cut a
    // file flushed into its folder is not lost with a folder that never reached the disk.
    QStringList missing;
    for (QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo(at).isDir();) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& made : missing) {
        QString why;
        if (!QDir().mkdir(made) && !QFileInfo(made).isDir())
            why = ::modMain::GetMessage(30672, {folder});
        else
            platform::SafeFile::FlushFolder(QFileInfo(made).path(), why);
        if (!why.isEmpty()) {
            if (error)
                *error = why;
            return false;
        }
    }
    return true;
}

bool MakeTrendFolder(const QString& dataFolder, const QString& folderId, QString* error)
{
    const QString folder = TrendFolder(dataFolder, folderId);
    QString why;
    if (dataFolder.isEmpty()) {
        why = ::modMain::GetMessage(30672, {folder});
    } else if (!LiesInside(dataFolder, folder) || (MakeFolder(folder, &why) && !LiesInside(dataFolder, folder))) {
        // A year or month folder that is a link to another place takes no trend file, and no folder is
        // made through it: the place is judged before anything is made, and again once it is there.
        why = ::modMain::GetMessage(30649, {folder, dataFolder});
    }
    if (why.isEmpty())
        return true;
    if (error)
        *error = why;
    return false;
}

bool AppendSerialLog(const QString& appFolder, const QString& text)
{
    QFile file(QDir(appFolder).filePath(QStringLiteral("SerialLog.log")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = (text + QLatin1String("\r\n")).toUtf8();
    return file.write(line) == line.size();
}

} // namespace DumpHeader
