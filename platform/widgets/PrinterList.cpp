// Printer lists: the system's printers through Qt's print support, and PDF-file printers in a folder.
#include "platform/widgets/PrinterList.h"
#include "platform/SafeFile.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

namespace platform {

// Offers printers by index and makes a separate job object for each document. One list takes its
// names from the system, the other writes PDF files into a folder. A PDF job reserves a temporary
// file when it is made, the caller paints on its printer, and Finish renames the file to the next
// free number and records it in the list. A job that does not finish removes its temporary file
// when it is destroyed. Printers() picks one of the two lists on its first call and keeps it.
PrintJob::~PrintJob() = default;
PrinterList::~PrinterList() = default;

void PrinterList::setCurrent(int i)
{
    if (i >= 0 && i < Count())
        m_current = DeviceName(i);
}

namespace {

constexpr int kFolderUnusableText = 30778;

// A shared text with its one argument put in.
QString PrinterText(int number, const QString& argument)
{
    return StringTableText(number).replace(QLatin1String("~1"), argument);
}

class SystemJob final : public PrintJob
{
public:
    explicit SystemJob(const QPrinterInfo& info) : m_printer(info, QPrinter::HighResolution) {}
    QPrinter& Printer() override { return m_printer; }
    bool Finish(QString* error) override
    {
        if (m_printer.printerState() == QPrinter::Error) {
            if (error)
                *error = PrinterText(30333, m_printer.printerName());
            return false;
        }
        return true;
    }
    // What the print system has not yet taken is withdrawn; pages already sent may still come out.
    void Discard() override { m_printer.abort(); }

private:
    QPrinter m_printer;
};

} // namespace

SystemPrinterList::SystemPrinterList()
{
    // The names are read once, so an index keeps its meaning for the life of the list; printers
    // added to the system later do not appear.
    m_names = QPrinterInfo::availablePrinterNames();
    m_current = QPrinterInfo::defaultPrinterName();
}

int SystemPrinterList::Count() const
{
    return static_cast<int>(m_names.size());
}

QString SystemPrinterList::DeviceName(int i) const
{
    return i >= 0 && i < Count() ? m_names.at(i) : QString();
}

std::unique_ptr<PrintJob> SystemPrinterList::NewJob(int i)
{
    if (i < 0 || i >= Count())
        return nullptr;
    return std::make_unique<SystemJob>(QPrinterInfo::printerInfo(m_names.at(i)));
}

class PdfJob final : public PrintJob
{
public:
    PdfJob(PdfPrinterList& list, const QString& name) : m_list(list), m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setResolution(PdfPrinterList::kResolution);
        m_printer.setPrinterName(name);
        m_printer.setDocName(name);
        m_printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                            QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        // Reserve a name of our own; the print engine writes the document there.
        QTemporaryFile reserve(QDir(list.Folder()).filePath(QStringLiteral(".Print-XXXXXX.part")));
        // Otherwise the file would vanish when reserve goes out of scope, and its name would no
        // longer be held for this job. From here on ~PdfJob does the removal.
        reserve.setAutoRemove(false);
        if (reserve.open()) {
            m_partial = reserve.fileName();
            reserve.close();
        } else {
            // The system's own words when it gives them (a missing or read-only folder), else Qt's.
            QString why = SafeFile::FolderWriteProblem(list.Folder());
            if (why.isEmpty())
                why = reserve.errorString();
            m_problem = StringTableMessage(kFolderUnusableText, {list.Folder(), why});
        }
        // m_partial is empty when the reservation failed; StartProblem then gives the reason and
        // Finish refuses the job.
        m_printer.setOutputFileName(m_partial);
    }

    QString StartProblem() const override { return m_problem; }

    ~PdfJob() override
    {
        // A name is still set after a discard or a failed Finish, so both leave no partial file
        // behind.
        if (!m_partial.isEmpty())
            QFile::remove(m_partial);
    }

    QPrinter& Printer() override { return m_printer; }

    bool Finish(QString* error) override
    {
        const auto fail = [&](const QString& reason) {
            if (error)
                *error = reason;
            return false;
        };
        if (m_partial.isEmpty())
            return fail(PrinterText(30334, m_list.Folder()));
        // The reserved file starts with zero bytes, so a size of zero means that no document was
        // written to it.
        if (m_printer.printerState() == QPrinter::Error || QFileInfo(m_partial).size() == 0)
            return fail(PrinterText(30335, m_partial));
        // The first free number; a name taken meanwhile by another program makes us try the next.
        const QDir dir(m_list.Folder());
        for (int n = 1; n < 100000; ++n) {
            // The number is padded to four digits and grows beyond them when needed: 7 gives
            // Print0007.pdf, 12345 gives Print12345.pdf.
            const QString target = dir.filePath(QStringLiteral("Print%1.pdf").arg(n, 4, 10, QLatin1Char('0')));
            if (QFileInfo::exists(target))
                continue;
            // QFile::rename does not overwrite an existing file but returns false, so a target
            // that appeared after the check above is left intact and the loop goes on.
            if (QFile::rename(m_partial, target)) {
                // Clearing the name keeps the destructor from removing anything, and makes a
                // second Finish fail at its first check.
                m_partial.clear();
                m_list.m_files << target;
                return true;
            }
        }
        return fail(PrinterText(30336, m_list.Folder()));
    }

    void Discard() override {} // the partial file goes with the job

private:
    // Held by reference and used in Finish, so the list must outlive its jobs.
    PdfPrinterList& m_list;
    QPrinter m_printer;
    QString m_partial;
    QString m_problem;
};

PdfPrinterList::PdfPrinterList(const QString& folder, const QStringList& names) : m_folder(folder), m_names(names)
{
    if (!m_names.isEmpty())
        m_current = m_names.first();
}

QString PdfPrinterList::DeviceName(int i) const
{
    return i >= 0 && i < Count() ? m_names.at(i) : QString();
}

std::unique_ptr<PrintJob> PdfPrinterList::NewJob(int i)
{
    if (i < 0 || i >= Count())
        return nullptr;
    return std::make_unique<PdfJob>(*this, m_names.at(i));
}

PrinterList& Printers()
{
    // The static is initialised once: the environment variable counts only at the first call, and
    // later changes to it have no effect.
    static const std::unique_ptr<PrinterList> list = []() -> std::unique_ptr<PrinterList> {
        const QString folder = qEnvironmentVariable("NIVORA_PRINT_TO_PDF");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            return std::make_unique<PdfPrinterList>(folder);
        }
        return std::make_unique<SystemPrinterList>();
    }();
    return *list;
}

} // namespace platform
