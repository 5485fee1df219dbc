// The configuration program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("NivoraUserConfig"));
    w.resize(800, 600);
    w.show();
    return app.exec();
}
