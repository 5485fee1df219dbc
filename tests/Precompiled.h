// The Qt headers nearly every test includes, compiled once per test folder instead of once per test (see
// nivora_tests). Each test still includes what it uses; NIVORA_TEST_PCH=OFF builds them without this.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#endif
