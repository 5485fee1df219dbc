// The boxes Update and the write commands show in both programs, each over the window given: a refusal with
// the critical icon, a Yes/No question, a completion with the information icon.
#pragma once

#include <QString>

class QWidget;

namespace UpdateBoxes {

void Refuse(const QString& text, const QString& title, QWidget* parent);
// True for Yes.
bool Ask(const QString& text, const QString& title, QWidget* parent);
void Inform(const QString& text, const QString& title, QWidget* parent);

} // namespace UpdateBoxes
