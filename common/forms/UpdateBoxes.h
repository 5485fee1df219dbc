// The boxes of Update as both programs show them: a refusal with the critical icon, a Yes/No question, a
// completion with the information icon, each over the window the program names.
#pragma once

#include "common/UpdateSequence.h"

class QWidget;

class UpdateBoxes : public UpdateHost
{
public:
    void Refuse(const QString& text, const QString& title) override;
    bool Ask(const QString& text, const QString& title) override;
    void Inform(const QString& text, const QString& title) override;

protected:
    ~UpdateBoxes() = default;
    // The window the boxes stand over.
    virtual QWidget* BoxParent() = 0;
};
