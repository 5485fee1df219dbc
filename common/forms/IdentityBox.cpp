// The identity boxes' filter.
#include "common/forms/IdentityBox.h"

#include "common/SettingRules.h"

#include <QApplication>
#include <QLineEdit>

namespace modMain {

IdentityValidator::IdentityValidator(int box, QObject* parent) : QValidator(parent), m_box(box) {}

QValidator::State IdentityValidator::validate(QString& input, int&) const
{
    QString text = input;
    if (!SettingRules::IdentityText(m_box, text)) {
        m_refused = input;
        return Invalid;
    }
    input = text;
    return Acceptable;
}

void UseIdentityFilter(QLineEdit* box, int index, std::function<void(const QString&)> onRefused)
{
    auto* validator = new IdentityValidator(index, box);
    box->setValidator(validator);
    // The validator refuses a text that is too long whole; a length limit would cut a pasted one short.
    box->setMaxLength(32767);
    QObject::connect(box, &QLineEdit::inputRejected, box, [validator, onRefused = std::move(onRefused)] {
        QApplication::beep();
        if (onRefused)
            onRefused(validator->LastRefused());
    });
}

} // namespace modMain
