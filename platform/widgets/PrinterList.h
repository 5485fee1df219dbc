// The printers the program can print on, which of them is current, and a printer for one job on an entry.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace platform {

// A job's printer and what becomes of its output. The list makes it; the job paints on Printer() and
// then either finishes (the output is delivered) or is discarded (nothing is delivered that can be held back).
class PrintJob
{
public:
    virtual ~PrintJob();
    virtual QPrinter& Printer() = 0;
    // Called once the painter on Printer() has ended. False, with the reason, when delivery failed.
    virtual bool Finish(QString* error) = 0;
    // Called instead of Finish, with the painter still open or already ended.
    virtual void Discard() = 0;
    // Why no document can be started on this job (its output place cannot be used), in one sentence
    // naming that place and the system's reason; empty when it can.
    virtual QString StartProblem() const { return QString(); }
};

class PrinterList
{
public:
    virtual ~PrinterList();

    virtual int Count() const = 0;
    // The device name of entry i; empty outside 0 .. Count() - 1.
    virtual QString DeviceName(int i) const = 0;
    // A job on entry i; nullptr outside the list. Its orientation and settings are the job's own: nothing
    // set on it reaches the entry or the next job.
    virtual std::unique_ptr<PrintJob> NewJob(int i) = 0;

    // The program's current printer, by device name. It starts as the system's default and is never
    // written back to the system.
    QString CurrentDeviceName() const { return m_current; }
    // Entry i becomes current; an index outside the list changes nothing.
    void setCurrent(int i);
    void setCurrentDeviceName(const QString& name) { m_current = name; }

protected:
    QString m_current;
};

// The system's printers as the print system (CUPS) lists them.
class SystemPrinterList final : public PrinterList
{
public:
    SystemPrinterList();
    int Count() const override;
    QString DeviceName(int i) const override;
    std::unique_ptr<PrintJob> NewJob(int i) override;

private:
    QStringList m_names;
};

// Printers that write PDF files into a folder, each job a new file "Print0001.pdf", "Print0002.pdf" and so
// on. A job writes under a temporary name and takes its number only when it finishes, so a discarded job
// leaves no file. Pages are A4 with 0.25-inch margins at 600 dots per inch.
class PdfPrinterList final : public PrinterList
{
public:
    static constexpr int kResolution = 600;

    // The first name is current at the start.
    explicit PdfPrinterList(const QString& folder, const QStringList& names = {QStringLiteral("PDF")});
    int Count() const override { return static_cast<int>(m_names.size()); }
    QString DeviceName(int i) const override;
    std::unique_ptr<PrintJob> NewJob(int i) override;

    QString Folder() const { return m_folder; }
    // The files written so far, oldest first.
    QStringList Files() const { return m_files; }

private:
    friend class PdfJob;
    QString m_folder;
    QStringList m_names;
    QStringList m_files;
};

// The program's list: PDF files in the folder named by NIVORA_PRINT_TO_PDF when that is set, otherwise
// the system's printers. Made on first use.
PrinterList& Printers();

} // namespace platform
