// The identity boxes of both programs (serial number, station ID, user ID): what is typed or pasted is
// filtered as a whole, so paste, select-all and the usual editing keys keep working.
#pragma once

#include <QString>
#include <QValidator>

#include <functional>

class QLineEdit;

namespace modMain {

// Takes a box's text when every character is one an identifier may hold and the text fits the box;
// letters come back in upper case. Anything else is refused whole, and kept as LastRefused().
class IdentityValidator : public QValidator
{
public:
    IdentityValidator(int box, QObject* parent);
    State validate(QString& input, int& position) const override;
    // The last text the validator refused, as it would have stood in the box.
    QString LastRefused() const { return m_refused; }

private:
    int m_box;
    mutable QString m_refused;
};

// Gives box (0 serial number, 1 station ID, 2 user ID) its filter. A refused key or paste beeps and, with
// onRefused, is told with the text it would have made.
void UseIdentityFilter(QLineEdit* box, int index, std::function<void(const QString&)> onRefused = {});

} // namespace modMain
