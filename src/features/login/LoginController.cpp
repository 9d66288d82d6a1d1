/*
 * Holds the login form's state and turns the user's actions into model requests. Edits pass
 * through the digit filter into the two fields, and each change re-announces canLogin. The
 * get-code and login coroutines copy the fields before awaiting the model. Focus reports go
 * through setFocusedField, which emits beginEditing and endEditing, while a quiet caret holds
 * these back until the user touches a field. The countdown ticks once a second on the injected
 * sleeper, and each coroutine checks a QPointer after an await so it stops touching a destroyed
 * controller.
 */
#include "LoginController.h"

#include "models/DigitText.h"

#include "AccountSites.h"
#include "TaskSleeper.h"
#include "app/AppModel.h"

#include <QDesktopServices>
#include <QFile>
#include <QImageReader>

using namespace std::chrono_literals;

LoginController::LoginController(QObject *parent)
    : QObject(parent)
    , m_sleeper(&TaskSleeper::system())
{
}

LoginController::~LoginController() = default;

QString LoginController::filteredDigits(const QString &text, int limit)
{
    // Full-width and other decimal digits stay, as the ASCII digit the
    // service expects, so what the user sees is what is sent.
    return DigitText::digitsOnly(text, limit);
}

AppModel *LoginController::model() const
{
    return m_model.data();
}

void LoginController::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    m_model = model;
    Q_EMIT modelChanged();
}

void LoginController::setPhoneNumber(const QString &text)
{
    const QString filtered = filteredDigits(text, phoneLength);
    // The filtered result is what gets compared, so pasting letters beside an unchanged number
    // emits nothing.
    if (filtered == m_phoneNumber)
        return;
    m_phoneNumber = filtered;
    Q_EMIT phoneNumberChanged();
    Q_EMIT canLoginChanged();
}

void LoginController::setVerifyCode(const QString &text)
{
    const QString filtered = filteredDigits(text, codeLength);
    if (filtered == m_verifyCode)
        return;
    m_verifyCode = filtered;
    Q_EMIT verifyCodeChanged();
    Q_EMIT canLoginChanged();
}

void LoginController::editPhoneNumber(const QString &text)
{
    if (m_model)
        m_model->dismissErrorMessage();
    setPhoneNumber(text);
}

void LoginController::editVerifyCode(const QString &text)
{
    if (m_model)
        m_model->dismissErrorMessage();
    setVerifyCode(text);
}

void LoginController::setAgreeToTerms(bool value)
{
    if (value == m_agreeToTerms)
        return;
    m_agreeToTerms = value;
    Q_EMIT agreeToTermsChanged();
    Q_EMIT canLoginChanged();
}

void LoginController::toggleAgreement()
{
    setAgreeToTerms(!m_agreeToTerms);
}

void LoginController::reportFocus(bool phoneFocused, bool codeFocused, bool windowActive)
{
    if (!windowActive) {
        // setFocusedField(none) clears the quiet flag, so the flag is saved and put back: a window
        // that loses and regains activation must not turn the screen's own caret into editing.
        const bool quiet = m_quietCaret;
        setFocusedField(Field::none);
        m_quietCaret = quiet;
        return;
    }
    const Field field = phoneFocused ? Field::phone : (codeFocused ? Field::code : Field::none);
    // While quiet, focus in the phone field is only recorded, with no beginEditing, so auto-hide
    // keeps working; the code field or no field ends the quiet state below.
    if (m_quietCaret && field == Field::phone) {
        if (m_focusedField != field) {
            m_focusedField = field;
            Q_EMIT focusedFieldChanged();
        }
        return;
    }
    m_quietCaret = false;
    setFocusedField(field);
}

void LoginController::placeCaretQuietly()
{
    m_quietCaret = true;
}

void LoginController::fieldTouched()
{
    if (!m_quietCaret)
        return;
    m_quietCaret = false;
    // Touching a field while quiet reports the editing that was held back; with no field focused
    // there is nothing to begin.
    if (m_focusedField != Field::none) {
        m_editingReported = true;
        Q_EMIT beginEditing();
    }
}

void LoginController::setFocusedField(Field field)
{
    if (field == m_focusedField)
        return;
    m_quietCaret = false;
    m_focusedField = field;
    Q_EMIT focusedFieldChanged();
    if (field != Field::none) {
        m_editingReported = true;
        Q_EMIT beginEditing();
    } else if (m_editingReported) {
        m_editingReported = false;
        Q_EMIT endEditing();
    }
}

bool LoginController::canLogin() const
{
    // The phone number must be exactly 11 digits, but any non-empty code passes, even one shorter
    // than codeLength.
    return m_agreeToTerms && m_phoneNumber.size() == phoneLength && !m_verifyCode.isEmpty();
}

QString LoginController::codeButtonText() const
{
    if (m_countdownSeconds > 0)
        return QString::number(m_countdownSeconds) + QLatin1Char('s');
    return QStringLiteral("获取验证码");
}

QUrl LoginController::userAgreementUrl()
{
    return AccountSites::userAgreementUrl();
}

QUrl LoginController::privacyPolicyUrl()
{
    return AccountSites::privacyPolicyUrl();
}

QUrl LoginController::appLogoUrl()
{
    return appLogoUrl(appLogoResource);
}

QUrl LoginController::appLogoUrl(const QString &resourcePath)
{
    // Only a resource path counts: ":/a.png" becomes "qrc:/a.png", while a file-system path gives
    // an empty URL.
    if (!resourcePath.startsWith(QLatin1Char(':')) || !QFile::exists(resourcePath))
        return {};
    QImageReader reader(resourcePath);
    if (!reader.canRead())
        return {};
    return QUrl(QStringLiteral("qrc") + resourcePath);
}

void LoginController::setSleeper(TaskSleeper *sleeper)
{
    // A null argument restores the system sleeper, so m_sleeper is never null.
    m_sleeper = sleeper ? sleeper : &TaskSleeper::system();
}

void LoginController::setCountdownSeconds(int value)
{
    if (value == m_countdownSeconds)
        return;
    m_countdownSeconds = value;
    Q_EMIT countdownSecondsChanged();
}

void LoginController::appeared()
{
    // Without a model the phone field keeps what it holds.
    if (AppModel *model = m_model.data())
        setPhoneNumber(model->lastSuccessfulLoginMobile());
}

void LoginController::requestCode()
{
    // Not awaited: the task outlives a press and, if need be, the screen.
    (void)getCode();
}

void LoginController::submitLogin()
{
    if (!canLogin())
        return;
    (void)login();
}

bool LoginController::openLink(const QUrl &address)
{
    if (!address.isValid() || address.isRelative())
        return false;
    return QDesktopServices::openUrl(address);
}

QCoro::Task<> LoginController::getCode()
{
    // Both are guarded, since the controller or the model may be destroyed while the request is in
    // flight.
    const QPointer<LoginController> self(this);
    const QPointer<AppModel> model(m_model.data());
    if (!model)
        co_return;

    // The model's task keeps a reference to its argument; this copy outlives it.
    const QString phone = m_phoneNumber;
    bool sent = false;
    try {
        sent = co_await model->sendVerificationCode(phone);
    } catch (...) {
        // The model reports its own failures; nothing is left to do here.
        co_return;
    }
    // A destroyed controller or an unsent code stops here, so a failed request never starts the
    // countdown.
    if (!self || !sent)
        co_return;
    setFocusedField(Field::code);
    co_await startCountdown();
}

QCoro::Task<> LoginController::startCountdown()
{
    const QPointer<LoginController> self(this);
    // Read once, so the whole countdown sleeps on the sleeper that was set when it started.
    TaskSleeper *const sleeper = m_sleeper;
    setCountdownSeconds(resendSeconds);
    // From 60, each one-second sleep takes one off, so after sixty sleeps the value reaches 0 and
    // codeButtonEnabled turns true.
    while (m_countdownSeconds > 0) {
        co_await sleeper->sleep(1s);
        if (!self)
            co_return;
        setCountdownSeconds(m_countdownSeconds - 1);
    }
}

QCoro::Task<> LoginController::login()
{
    const QPointer<AppModel> model(m_model.data());
    if (!model)
        co_return;
    // Copied before the await, so edits made during the request do not change what is sent.
    const QString phone = m_phoneNumber;
    const QString code = m_verifyCode;
    try {
        co_await model->login(phone, code);
    } catch (...) {
        // The model publishes the outcome; the fields keep what was typed.
    }
}
