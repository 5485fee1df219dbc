// The memory-image downloads and the memory listing against the detector simulator on a pseudo-terminal,
// the block test on local images, and the hand-over of the image to the log collections.
#include "FakeLinkRig.h"
#include "MessageLead.h"
#include "SimFixture.h"

#include "link/LogCollections.h"
#include "link/clsBinaryLogReader.h"
#include "link/clsReplyParser.h"
#include "link/modLinkFrame.h"
#include "link/uclNvif.h"
#include "tests/TimerTicks.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

namespace {

constexpr int kImageSize = 0x80000;
constexpr int kBlock = 512;

using Blocks = QList<int>;

Blocks Range(int first, int last)
{
    Blocks b;
    for (int n = first; n <= last; ++n)
        b << n;
    return b;
}

// Bytes that are never 0xFF, different for every seed.
QByteArray Written(int length, quint32 seed)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>((seed >> 16) % 0xFF);
    }
    return bytes;
}

QByteArray Erased(int length = kImageSize)
{
    return QByteArray(length, static_cast<char>(0xFF));
}

void Write(QByteArray& image, int offset, int length, quint32 seed = 7)
{
    image.replace(offset, length, Written(length, seed + static_cast<quint32>(offset)));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The image a download of these blocks of flash must give: flash on the blocks, 0xFF elsewhere.
QByteArray Expected(const QByteArray& flash, const Blocks& fetched, QByteArray base = Erased())
{
    for (int n : fetched)
        base.replace(n * kBlock, kBlock, flash.mid(n * kBlock, kBlock));
    return base;
}

// A flash with data where the fast read must find it, and more where it must not look.
QByteArray CraftedFlash()
{
    QByteArray f = Erased();
    Write(f, 0, 5 * kBlock);             // power events: blocks 0-4 written,
    Write(f, 5 * kBlock, 256);           //   block 5 half written,
    Write(f, 64 * kBlock, 7 * kBlock);   //   and data in the second half, which is not read
    Write(f, 128 * kBlock, 24 * kBlock); // alarm slot 0 full
    Write(f, 152 * kBlock + 256, 256);   // slot 1: first 256 bytes erased, the rest of its block
    Write(f, 153 * kBlock, 8 * kBlock);  //   and further blocks written
    Write(f, 176 * kBlock, 5 * kBlock);  // slot 2: five blocks
    Write(f, 400 * kBlock, kBlock);      // the unused area
    Write(f, 512 * kBlock, 9 * kBlock);  // interval ring, not wrapped: blocks 512-520
    Write(f, 768 * kBlock, 256);         // trouble events: block 768 half written,
    Write(f, 769 * kBlock, kBlock);      //   so block 769 is not read
    Write(f, 960 * kBlock, 2 * kBlock);  // histories: second half, blocks 960-961
    return f;
}

// The blocks the fast read of CraftedFlash() asks for, in order.
Blocks CraftedFetch()
{
    return Range(0, 7) + Range(128, 151) + Blocks{152} + Range(176, 191) + Blocks{200, 224, 248, 272, 296, 320, 344} +
           Blocks{639} + Range(512, 523) + Blocks{640, 704, 705, 706} + Blocks{768} + Blocks{896} + Range(960, 964);
}

// The simulator and a link in command mode with it, and the detector's flash and the image in its folder.
struct DumpRig : SimRig
{
    bool SetFlash(const QByteArray& flash)
    {
        const QString path = dir.filePath(QStringLiteral("flash.bin"));
        return WriteAll(path, flash) && sim.Control(QStringLiteral("flash ") + path);
    }

    // Block numbers of the block requests the simulator received, in order.
    Blocks Requested() const
    {
        Blocks blocks;
        for (const QString& text : sim.Received())
            if (text.startsWith(QLatin1String("EP,R,")))
                blocks << text.mid(5).toInt(nullptr, 16);
        return blocks;
    }

    QString ImagePath() const { return dir.filePath(QStringLiteral("Nivora.DAT")); }
    QByteArray Image() const { return ReadAll(ImagePath()); }
};

// A link on fake transports with its tick off, for the tests that need no detector.
struct LocalRig : FakeLinkRig
{
    LocalRig()
    {
        link->setSerialComm(true);
        link->setPortOpen(true);
    }
};

// The binary-log side of a stand-in collection: records the path it was handed, returns a set result.
class RecordingReader : public clsBinaryLogReader
{
public:
    explicit RecordingReader(bool result) : m_result(result) {}
    bool ReadBinaryLog(const QString& path) override
    {
        Paths << path;
        return m_result;
    }
    QStringList Paths;

private:
    bool m_result;
};

// A stand-in for a log collection of one kind.
template <typename Lines> class RecordingLog : public Lines, public RecordingReader
{
public:
    using RecordingReader::RecordingReader;
    bool SetDatas(const QString&, bool&) override { return true; }
};

class RecordingHistorys : public clsHistoryLines, public RecordingReader
{
public:
    using RecordingReader::RecordingReader;
    bool SetDatas(qint16&, const QString&, bool&) override { return true; }
};

class NoLogKind : public clsBinaryLogReader
{
public:
    bool ReadBinaryLog(const QString&) override { return Read = true; }
    bool Read = false;
};

} // namespace

// A detector on the fake line of the hand clock that answers at once, but for one block: that one it answers only
// after its resend, and again on its own right before the answer to the after-th block request that follows (or right
// behind it), in pieces that each come as a receive of their own. Once the copy has overtaken an answer it stays one
// answer behind: each request brings the answer to the one before it, and the last comes while the link waits.
struct LateCopyLine
{
    LateCopyLine(FakeLinkRig& rig, const QByteArray& flash, int held, int after, int pieces, bool behind)
        : rig(rig), flash(flash), held(held), after(after), pieces(pieces), behind(behind)
    {
        rig.link->setRetry(1);
        rig.link->setTimeout(1);
        rig.link->setLinkMode(uclNvif::ModeCommand);
        rig.serial->Answer = [this](const QByteArray& frame) { return Answer(frame); };
        // The hand clock moves on while the link waits behind the last block or for the quiet line.
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [this] {
            if (!pending.isEmpty() && this->rig.link->status() != uclNvif::StatusBlock)
                Deliver(std::exchange(pending, {}), kBlock);
            this->rig.Tick();
        });
        ticker.start(5);
    }

    void Deliver(const QByteArray& bytes, int size)
    {
        for (qsizetype at = 0; at < bytes.size(); at += size)
            QTimer::singleShot(0, rig.serial, [this, piece = bytes.mid(at, size)] { rig.serial->Inject(piece); });
    }

    QByteArray Answer(const QByteArray& frame)
    {
        for (const char* head : {"IN,R,", "XZ,R,", "XS,R,", "HN,R,"})
            if (frame.contains(head))
                return modLinkFrame::BuildFrame(QByteArray(head) + "A", modLinkFrame::EOT);
        const qsizetype at = frame.indexOf("EP,R,");
        if (at < 0)
            return {};
        const int n = frame.mid(at + 5, 4).toInt(nullptr, 16);
        const QByteArray block = flash.mid(n * kBlock, kBlock);
        if (n == held && later < 0) {
            later = 0;
            copy = block;
            // Unanswered: its time-out runs on the hand clock.
            for (int t = 0; t < 12; ++t)
                QTimer::singleShot(0, rig.serial, [this] { rig.Tick(); });
            return {};
        }
        if (!pending.isEmpty()) {
            Deliver(std::exchange(pending, block), kBlock);
            return {};
        }
        if (later >= 0 && ++later == after) {
            if (!behind) {
                Deliver(copy, pieces);
                pending = block;
                return {};
            }
            Deliver(block, kBlock);
            Deliver(copy, pieces);
            return {};
        }
        return block;
    }

    FakeLinkRig& rig;
    QByteArray flash;
    int held;
    int after;
    int pieces;
    bool behind;
    int later = -1; // block requests since the held one's first, once it is held
    QByteArray copy;
    QByteArray pending; // the answer that comes with the next request
    QTimer ticker;
};

class tst_uclNvifDump : public QObject
{
    Q_OBJECT
private slots:
    void wholeReadIsTheFlash_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("clean") << QString();
        // A block takes exactly its own bytes: one that always comes with more shows the line out of step, so
        // every block taken since the image began is asked again, round after round as an image allows, and the
        // image then stands for nothing: the older file stays as it was.
        QTest::newRow("a block that always runs on into the next bytes") << QStringLiteral("block 5 long");
        QTest::newRow("a block that always comes with one byte more") << QStringLiteral("block 5 bytes 513");
    }
    void wholeReadIsTheFlash()
    {
        QFETCH(QString, fault);
        DumpRig rig;
        QVERIFY(rig.Start());
        const QByteArray flash = Written(kImageSize, 42);
        QVERIFY(rig.SetFlash(flash));
        if (!fault.isEmpty())
            QVERIFY(rig.sim.Control(fault));
        // An older, longer file at the path: the whole read starts from a blank image.
        const QByteArray older = Written(kImageSize + 100, 1);
        QVERIFY(WriteAll(rig.ImagePath(), older));
        QCOMPARE(rig.link.GetBinDump(rig.ImagePath(), 0, 1023), fault.isEmpty());
        if (!fault.isEmpty()) {
            const Blocks requested = rig.Requested();
            QVERIFY2(requested.size() > 6 && requested.size() % 6 == 0, qPrintable(QString::number(requested.size())));
            for (qsizetype at = 0; at < requested.size(); at += 6)
                QCOMPARE(requested.mid(at, 6), Range(0, 5));
            QVERIFY(rig.Log().contains(MessageLead(31181)));
            QVERIFY(rig.Image() == older);
            return;
        }
        QCOMPARE(rig.link.status(), int(uclNvif::StatusDone));
        QCOMPARE(rig.Requested(), Range(0, 1023));
        const QByteArray image = rig.Image();
        QCOMPARE(image.size(), kImageSize);
        QVERIFY(image == flash);
    }

    void partRangeOnAnExistingImage_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("split");
        QTest::addColumn<Blocks>("fetched");
        QTest::newRow("blocks 5-7, each in three pieces") << 5 << 7 << 171 << Range(5, 7);
        QTest::newRow("first above last: the first only") << 9 << 3 << 0 << Blocks{9};
    }
    void partRangeOnAnExistingImage()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, split);
        QFETCH(Blocks, fetched);
        DumpRig rig;
        QVERIFY(rig.Start({QStringLiteral("split %1").arg(split)}));
        const QByteArray flash = Written(kImageSize, 3);
        QVERIFY(rig.SetFlash(flash));
        const QByteArray older = Written(kImageSize, 99);
        QVERIFY(WriteAll(rig.ImagePath(), older));
        QSignalSpy progress(&rig.link, &uclNvif::DumpMessage);

        QVERIFY(rig.link.GetBinDump(rig.ImagePath(), first, last));
        QCOMPARE(rig.Requested(), fetched);
        QVERIFY(rig.Image() == Expected(flash, fetched, older));
        QStringList texts{QStringLiteral("Initialize Local Image"), QStringLiteral("Get FLASH Image")};
        for (int n : fetched)
            texts << QStringLiteral("Get FLASH Image ") + QString::number(n, 16).rightJustified(4, u'0').toUpper();
        QStringList got;
        for (const QList<QVariant>& args : progress)
            got << args.at(0).toString();
        QCOMPARE(got, texts);
    }

    void fastRead_data()
    {
        QTest::addColumn<QByteArray>("flash");
        QTest::addColumn<Blocks>("fetched");
        QTest::newRow("erased flash") << Erased() << Blocks{0,   64,  65,  66,  128, 152, 176, 200, 224, 248,
                                                            272, 296, 320, 344, 639, 512, 513, 514, 640, 704,
                                                            705, 706, 768, 832, 833, 834, 896, 960, 961, 962};
        QTest::newRow("crafted flash") << CraftedFlash() << CraftedFetch();
    }
    void fastRead()
    {
        QFETCH(QByteArray, flash);
        QFETCH(Blocks, fetched);
        DumpRig rig;
        QVERIFY(rig.Start());
        QVERIFY(rig.SetFlash(flash));
        QVERIFY(WriteAll(rig.ImagePath(), Written(kImageSize, 5)));
        QVERIFY(rig.link.GetFastBinDump(rig.ImagePath()));
        QCOMPARE(rig.Requested(), fetched);
        QVERIFY(rig.Image() == Expected(flash, fetched));
        QVERIFY(!rig.link.BinaryRetry());
    }

    // Block 152 (the first of an alarm-trend slot that holds no log) is answered only after its resend, and then
    // again right before the answer to block 176 (a slot that holds one): where the slot was judged empty on 152's
    // bytes, block 176 asked again tests otherwise and the areas are read again from a blank image; either way the
    // image is the clean one.
    void fastReadChoosesAgainAfterALateCopy()
    {
        DumpRig rig;
        QVERIFY(rig.Start({}, 1));
        const QByteArray flash = CraftedFlash();
        QVERIFY(rig.SetFlash(flash));
        const std::optional<DetectorIdentity> detector = rig.link.IdentityOnLine(std::nullopt, true);
        QVERIFY(detector);
        QVERIFY(rig.sim.Control(QStringLiteral("again EP,R skip 32 after 2 pieces 512")));
        {
            const uclNvif::ReadOf watch(rig.link, *detector, true);
            QVERIFY(rig.link.GetFastBinDump(rig.ImagePath()));
        }
        // Whether the copy came into block 176's place alone or with its answer (the load decides), the image is
        // the clean one.
        QVERIFY(rig.Image() == Expected(flash, CraftedFetch()));
    }
    // The same on the hand clock, where the copy always comes before the answer it overtakes: the slot is judged
    // empty on block 152's bytes, and once block 176 is asked again the choices start over.
    void fastReadChoosesAgainOnTheHandClock()
    {
        LocalRig rig;
        const QString path = rig.dir.filePath(QStringLiteral("Nivora.DAT"));
        const QByteArray flash = CraftedFlash();
        LateCopyLine line(rig, flash, 152, 2, kBlock, false);
        const std::optional<DetectorIdentity> detector = rig.link->IdentityOnLine(std::nullopt, false);
        QVERIFY(detector);
        bool done = false;
        {
            const uclNvif::ReadOf watch(*rig.link, *detector);
            done = rig.link->GetFastBinDump(path);
        }
        line.ticker.stop();
        QVERIFY(done);
        QVERIFY(ReadAll(path) == Expected(flash, CraftedFetch()));
        QVERIFY2(rig.Log().contains(modMain::GetMessage(31183, {176})), qPrintable(rig.Log()));
    }

    // On the link's hand clock, with a detector on a fake line that answers at once: block 5 is answered only
    // after its resend, and again, on its own, right before the answer to the k-th block request that follows
    // (or right behind it), in pieces that each come as a receive of their own. Each image is the clean one.
    void lateCopyOnTheHandClock_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("behind");
        QTest::newRow("before the resend's answer") << 1 << 512 << false;
        QTest::newRow("before a later answer, 64-byte pieces") << 3 << 64 << false;
        QTest::newRow("before a later answer, 253-byte pieces") << 10 << 253 << false;
        QTest::newRow("before a later answer, one byte at a time") << 7 << 1 << false;
        QTest::newRow("before the last block's answer") << 59 << 512 << false;
        QTest::newRow("behind the last block") << 59 << 512 << true;
        QTest::newRow("behind a later block, 100-byte pieces") << 20 << 100 << true;
    }
    void lateCopyOnTheHandClock()
    {
        QFETCH(int, after);
        QFETCH(int, pieces);
        QFETCH(bool, behind);
        LocalRig rig;
        const QString path = rig.dir.filePath(QStringLiteral("Nivora.DAT"));
        const QByteArray flash = Written(kImageSize, 23);
        constexpr int kLast = 63;
        LateCopyLine line(rig, flash, 5, after, pieces, behind);
        const std::optional<DetectorIdentity> detector = rig.link->IdentityOnLine(std::nullopt, false);
        QVERIFY(detector);
        bool done = false;
        {
            const uclNvif::ReadOf watch(*rig.link, *detector);
            done = rig.link->GetBinDump(path, 0, kLast);
        }
        line.ticker.stop();
        QVERIFY(done);
        QVERIFY(ReadAll(path) == Expected(flash, Range(0, kLast)));
        QVERIFY2(rig.Log().contains(MessageLead(31180)), qPrintable(rig.Log()));
    }

    void failedBlock_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("retry");
        QTest::addColumn<bool>("binaryRetry");
        QTest::newRow("silent block") << QStringLiteral("block 4 silent") << 3 << true;
        QTest::newRow("short block") << QStringLiteral("block 4 short") << 3 << true;
        QTest::newRow("silent block, no retries") << QStringLiteral("block 4 silent") << 0 << false;
    }
    void failedBlock()
    {
        QFETCH(QString, fault);
        QFETCH(int, retry);
        QFETCH(bool, binaryRetry);
        DumpRig rig;
        QVERIFY(rig.Start({fault}));
        const QByteArray flash = Written(kImageSize, 11);
        QVERIFY(rig.SetFlash(flash));
        rig.link.setRetry(static_cast<qint16>(retry));
        QSignalSpy beeps(&rig.link, &uclNvif::Beep);
        const QByteArray older = Written(kImageSize, 5);
        QVERIFY(WriteAll(rig.ImagePath(), older));

        QVERIFY(!rig.link.GetBinDump(rig.ImagePath(), 3, 6));
        QCOMPARE(rig.link.BinaryRetry(), binaryRetry);
        QCOMPARE(rig.Log().contains(QLatin1String("= timeout =")), binaryRetry);
        QCOMPARE(rig.link.status(), int(uclNvif::StatusReady));
        QCOMPARE(beeps.size(), 1);
        QCOMPARE(rig.Requested(), (Blocks{3, 4}));
        // A download that did not finish leaves the image as it was (no part of block 3, nor of the
        // short block's 300 bytes) and nothing under the temporary name.
        QVERIFY(WaitTicks(rig.link.TickTimer(), 1));
        QVERIFY(rig.Image() == older);
        QVERIFY(!QFileInfo::exists(rig.ImagePath() + QStringLiteral(".part")));
    }

    void fastReadFailsWhenAnyAreaFailed()
    {
        // No retries: the timed-out block fails its run without cancelling, so the other areas are read.
        DumpRig rig;
        QVERIFY(rig.Start({QStringLiteral("block 3 silent")}));
        const QByteArray flash = CraftedFlash();
        QVERIFY(rig.SetFlash(flash));
        rig.link.setRetry(0);
        QVERIFY(!QFileInfo::exists(rig.ImagePath()));
        QVERIFY(!rig.link.GetFastBinDump(rig.ImagePath()));
        QVERIFY(!rig.link.BinaryRetry());
        Blocks fetched = CraftedFetch();
        fetched.remove(4, 4); // the power run ends at block 3
        QCOMPARE(rig.Requested(), fetched);
        // Nothing passes for a whole image: neither under the image's name nor under the temporary one.
        QVERIFY(!QFileInfo::exists(rig.ImagePath()));
        QVERIFY(!QFileInfo::exists(rig.ImagePath() + QStringLiteral(".part")));
    }

    void bytesOutsideABlockReadAreNotWritten()
    {
        LocalRig rig;
        const QString path = rig.dir.filePath(QStringLiteral("Nivora.DAT"));
        rig.link->setRetry(1);
        rig.link->setTimeout(0);
        // The block comes after the time-out (the tick stepped by hand inside the wait).
        QTimer::singleShot(0, [&] { rig.Tick(); });
        QVERIFY(!rig.link->GetBinDump(path, 2, 2));
        QVERIFY(rig.link->BinaryRetry());
        rig.serial->Inject(Written(kBlock, 1));
        // Nothing awaited at all.
        rig.link->setCancel(false);
        rig.serial->Inject(Written(kBlock, 2));
        // The failed download left no image, so the late bytes found no file to go into.
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".part")));
    }

    void refusedArguments_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("GetBinDump, first -1") << 0 << -1 << 5;
        QTest::newRow("GetBinDump, last 1024") << 0 << 0 << 1024;
        QTest::newRow("GetBinDump2, first 1024") << 1 << 1024 << 1024;
        QTest::newRow("GetBinDump2, record size 0 or more than 512") << 2 << 0 << 0;
    }
    void refusedArguments()
    {
        QFETCH(int, call);
        QFETCH(int, first);
        QFETCH(int, last);
        LocalRig rig;
        const QString path = rig.dir.filePath(QStringLiteral("Nivora.DAT"));
        QVERIFY(WriteAll(path, Erased()));
        rig.link->setBinDumpPath(path);
        switch (call) {
        case 0:
            QVERIFY(!rig.link->GetBinDump(path, first, last));
            break;
        case 1:
            QVERIFY(!rig.link->GetBinDump2(first, last, 0));
            break;
        default:
            QVERIFY(!rig.link->GetBinDump2(first, last, 513));
            QVERIFY(!rig.link->GetBinDump2(first, last, -1));
            QCOMPARE(rig.link->inRecord(0, 0, false), qint16(0));
            QCOMPARE(rig.link->inRecord(0, 513, false), qint16(0));
            QCOMPARE(rig.link->inRecord(kImageSize, 256, false), qint16(0));
        }
        QCOMPARE(rig.serial->Written.size(), 0);
        QVERIFY(rig.Log().contains(QLatin1String("refused")));
    }

    void fileErrors_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("logged");
        QTest::newRow("GetBinDump, image cannot be created") << 0 << QStringLiteral("cannot be created");
        QTest::newRow("GetFastBinDump, image cannot be created") << 1 << QStringLiteral("cannot be created");
        QTest::newRow("GetBinDump2, no image") << 2 << QStringLiteral("missing");
        QTest::newRow("GetRomDump2, listing cannot be created") << 3 << QStringLiteral("cannot be written");
    }
    void fileErrors()
    {
        QFETCH(int, call);
        QFETCH(QString, logged);
        LocalRig rig;
        const QString path = rig.dir.filePath(QStringLiteral("no folder/file"));
        rig.link->setBinDumpPath(path);
        bool result = true;
        switch (call) {
        case 0:
            result = rig.link->GetBinDump(path, 0, 1023);
            break;
        case 1:
            result = rig.link->GetFastBinDump(path);
            break;
        case 2:
            result = rig.link->GetBinDump2(0, 3, 0);
            break;
        default:
            result = rig.link->GetRomDump2(path);
        }
        QVERIFY(!result);
        QCOMPARE(rig.serial->Written.size(), 0);
        QVERIFY(rig.Log().contains(logged));
    }

    void inRecord_data()
    {
        QTest::addColumn<int>("written"); // bytes written from the block's start
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("state");
        QTest::newRow("erased") << 0 << 256 << false << 1;
        QTest::newRow("all written") << 512 << 256 << false << 2;
        QTest::newRow("one record of two") << 256 << 256 << false << 3;
        QTest::newRow("first record erased, stop flag") << 0 << 16 << true << 1;
        QTest::newRow("written then erased, stop flag") << 496 << 16 << true << 3;
        // Records of 100 bytes: the sixth has only 12 in the block and is tested on those.
        QTest::newRow("record beyond the block's end") << 500 << 100 << false << 3;
    }
    void inRecord()
    {
        QFETCH(int, written);
        QFETCH(int, recordSize);
        QFETCH(bool, stop);
        QFETCH(int, state);
        LocalRig rig;
        QByteArray image = Erased();
        Write(image, kBlock, written);
        Write(image, 2 * kBlock, kBlock); // the next block is written throughout
        const QString path = rig.dir.filePath(QStringLiteral("Nivora.DAT"));
        QVERIFY(WriteAll(path, image));
        rig.link->setBinDumpPath(path);
        QCOMPARE(rig.link->inRecord(kBlock, recordSize, stop), qint16(state));
    }

    void readBinDumpHandsOverTheCollection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("result");
        QTest::newRow("interval trends, read") << 0 << true;
        QTest::newRow("interval trends, failed") << 0 << false;
        QTest::newRow("histories, failed") << 1 << false;
        QTest::newRow("power events, read") << 2 << true;
    }
    void readBinDumpHandsOverTheCollection()
    {
        QFETCH(int, kind);
        QFETCH(bool, result);
        LocalRig rig;
        auto* parser = dynamic_cast<clsReplyParser*>(&rig.link->ReplyHandler());
        QVERIFY(parser);
        RecordingLog<clsIntervalLines> intervals(result);
        RecordingHistorys historys(result);
        RecordingLog<clsPowerEventLines> power(result);
        clsBinaryLogReader* collection[] = {&intervals, &historys, &power};
        const QString path = rig.dir.filePath(QStringLiteral("Nivora.DAT"));

        QCOMPARE(rig.link->ReadBinDump(path, *collection[kind]), result);
        const QStringList handed[] = {intervals.Paths, historys.Paths, power.Paths};
        for (int k = 0; k < 3; ++k)
            QCOMPARE(handed[k], k == kind ? QStringList{path} : QStringList());
        const LogCollections refs = parser->Collections();
        QCOMPARE(refs.Intervals, kind == 0 ? static_cast<clsIntervalLines*>(&intervals) : nullptr);
        QCOMPARE(refs.Historys, kind == 1 ? static_cast<clsHistoryLines*>(&historys) : nullptr);
        QCOMPARE(refs.PowerEvents, kind == 2 ? static_cast<clsPowerEventLines*>(&power) : nullptr);

        NoLogKind other;
        QVERIFY(!rig.link->ReadBinDump(path, other));
        QVERIFY(!other.Read);
    }

    void listingMatchesTheGoldenFile()
    {
        DumpRig rig;
        QVERIFY(rig.Start({QStringLiteral("listing 320")}));
        QByteArray flash = Erased();
        for (int i = 0; i < kBlock; ++i)
            flash[i] = static_cast<char>(i);
        QVERIFY(rig.SetFlash(flash));
        QSignalSpy progress(&rig.link, &uclNvif::DumpMessage);
        const QString path = rig.dir.filePath(QStringLiteral("DumpEF.dat"));

        QVERIFY(rig.link.GetRomDump2(path));
        QCOMPARE(rig.sim.CountReceived(QStringLiteral("EF,R,")), 1);
        // The date and the download time vary; everything else is fixed.
        QString text = QString::fromLatin1(ReadAll(path));
        const QRegularExpression date(QStringLiteral("(List )\\S.*\\S(\\r\\n)"));
        const QRegularExpression time(QStringLiteral("(= )\\d\\d:\\d\\d:\\d\\d(\\r\\n)$"));
        QVERIFY(text.contains(date));
        QVERIFY(text.contains(time));
        text.replace(date, QStringLiteral("\\1<date>\\2")).replace(time, QStringLiteral("\\1<time>\\2"));
        const QString golden = QString::fromLatin1(ReadAll(QFINDTESTDATA("data/DumpEF_320.golden")));
        QVERIFY(!golden.isEmpty());
        QCOMPARE(text, golden);
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(0).at(0).toString(), QStringLiteral("Get Dump 000000-0000FF"));
        QCOMPARE(progress.at(1).at(0).toString(), QStringLiteral("Get Dump 000100-0001FF"));
    }

    void listingRefusesPagesBelowOne_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("page 0") << 0;
        QTest::newRow("page -1") << -1;
    }
    void listingRefusesPagesBelowOne()
    {
        QFETCH(int, page);
        DumpRig rig;
        QVERIFY(rig.Start({QStringLiteral("listing 128 %1").arg(page)}));
        const QString path = rig.dir.filePath(QStringLiteral("DumpEF.dat"));
        QVERIFY(!rig.link.GetRomDump2(path));
        QCOMPARE(rig.link.status(), int(uclNvif::StatusReady));
        // The file holds no data line, and still ends with the trailer.
        const QString text = QString::fromLatin1(ReadAll(path));
        QVERIFY(!text.contains(QLatin1String("Adrs")));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Total Download Time = \\d\\d:\\d\\d:\\d\\d\\r\\n$"))));
    }
};

QTEST_GUILESS_MAIN(tst_uclNvifDump)
#include "tst_uclNvifDump.moc"
