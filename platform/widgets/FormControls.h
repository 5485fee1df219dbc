// Small helpers the forms share to make and place controls in twips.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QString>

namespace platform::FormControls {

// A rectangle in twips (left, top, width, height); fractions are kept until the control is placed.
using TwipsRect = QRectF;

// Places a control by twips; the reverse reads its place back in twips.
void Place(QWidget* control, const TwipsRect& rect);
void Place(QWidget* control, double left, double top, double width, double height);
void Move(QWidget* control, double left, double top);
TwipsRect PlaceOf(const QWidget* control);
// The size part of PlaceOf.
QSizeF SizeOf(const QWidget* control);
// Grows a control to the size its text needs in its font where the design gave it less; never shrinks it.
void GrowToText(QWidget* control);
// Places a control by a position and a size in twips, each converted on its own: the dialogs laid out so,
// whose pixel geometry their tests know.
void PlaceTwips(QWidget* control, double left, double top, double width, double height);

// A colour as the settings hold it (red + 256 x green + 65536 x blue) and back.
QColor ToColor(qint32 colour);
qint32 FromColor(const QColor& color);

// Controls of the window design; name is the control's name in the design ("cmdDown(0)").
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption = {});
QWidget* MakePanel(QWidget* parent, const char* name); // a frame without border or caption
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption = {});
// A white, bordered label that shows a value.
QLabel* MakeValueBox(QWidget* parent, const char* name, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption = {});
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption = {});
QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption = {});
// "name(index)", the design name of a member of a control array.
QByteArray Indexed(const char* name, int index);

} // namespace platform::FormControls
