/*
 * Builds the model from its injected client, store and clock and restores the saved settings into
 * its fields without publishing them. It also holds the store readers, the token-counted busy flag
 * and the runner for unawaited tasks that the operation files share. The constructor wires the
 * child list models, the single-shot ink save and the membership signal, then restoreAtStartUp
 * fills the fields, and the bank list model is fed last. Store readers accept a value only of the
 * stored type and fall back to a default on anything else.
 */
#include "AppModel.h"

#include "app/TransparentAppearanceScale.h"
#include "app/TransparentInkPalette.h"
#include "models/DigitText.h"
#include "models/LenientJson.h"
#include "networking/APIClient.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

// A stored value counts as a number only when it was stored as one; text that
// looks like a number does not.
std::optional<double> storedNumber(const UserDefaults &defaults, const QString &key)
{
    // Only numeric variant types qualify; a string such as "1.2", or a Bool, falls to the default
    // case.
    const QVariant value = defaults.object(key);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt: {
        const double number = value.toDouble();
        // A stored NaN or infinity is as good as no value.
        if (!std::isfinite(number))
            return std::nullopt;
        return number;
    }
    default:
        return std::nullopt;
    }
}

bool storedBoolean(const UserDefaults &defaults, const QString &key)
{
    const QVariant value = defaults.object(key);
    // Anything not stored as a Bool, a missing key included, reads as false.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QHash<QString, bool> storedExpansionStates(const UserDefaults &defaults)
{
    // A missing dictionary, or one holding any non-Bool value, yields no stored states, so every
    // path falls back to its default.
    const auto dictionary = defaults.dictionary(QStringLiteral("home_menu_expansion"));
    if (!dictionary)
        return {};
    QHash<QString, bool> states;
    states.reserve(dictionary->size());
    for (auto it = dictionary->cbegin(); it != dictionary->cend(); ++it) {
        if (it.value().typeId() != QMetaType::Bool)
            return {}; // one foreign value spoils the whole dictionary
        states.insert(it.key(), it.value().toBool());
    }
    return states;
}

} // namespace

const QList<qint64> &AppModel::examQuestionCountOptions()
{
    static const QList<qint64> options = [] {
        QList<qint64> list;
        for (qint64 n = 5; n <= 40; n += 5)
            list.append(n);
        return list;
    }();
    return options;
}

AppModel::AppModel(QObject *parent)
    : AppModel(APIClient::shared(), UserDefaults::standard(), Clock::shared(), parent)
{
}

AppModel::AppModel(APIClient &client, UserDefaults &defaults, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_client(&client)
    , m_defaults(&defaults)
    , m_clock(&clock)
    , m_practiceHistory(new PracticeHistoryStore(this))
    , m_inkSaveTimer(new QTimer(this))
    , m_examBanksModel(new ExamBankListModel(this))
    , m_menuTreeModel(new MenuTreeModel(
          [this](const CardMenu &menu, const QString &parentPath) { return menuPath(menu, parentPath); },
          [this](const QString &path) -> std::optional<bool> {
              // A path never stored yields no value, leaving the tree to use its own default.
              const auto it = m_menuExpansionStates.constFind(path);
              return it == m_menuExpansionStates.cend() ? std::nullopt : std::optional<bool>(*it);
          },
          this))
    , m_realExamsModel(new RealExamListModel(this))
    , m_questionsModel(new QuestionListModel(*this, QuestionListModel::Source::openSet, this))
    , m_analysisQuestionsModel(new QuestionListModel(*this, QuestionListModel::Source::analysis, this))
    , m_collectionFoldersModel(new MenuTreeModel(this))
{
    m_menuExpansionStates = storedExpansionStates(defaults);
    m_practiceStartedAtMilliseconds = clock.nowMilliseconds();

    // Single-shot, so each start of the timer leads to at most one flushTransparentInkColor, 250
    // ms later.
    m_inkSaveTimer->setSingleShot(true);
    m_inkSaveTimer->setInterval(inkSaveDelayMilliseconds);
    connect(m_inkSaveTimer, &QTimer::timeout, this, &AppModel::flushTransparentInkColor);
    // Both the cache and the selected bank feed hasCurrentExamBankVIP, so a change of either
    // re-announces it.
    connect(this, &AppModel::vipStatusCacheChanged, this, &AppModel::hasCurrentExamBankVIPChanged);
    connect(this, &AppModel::selectedExamBankChanged, this, &AppModel::hasCurrentExamBankVIPChanged);

    setUpPracticeAndHistory();
    restoreAtStartUp();
    // Fed after the restore, because restoreAtStartUp assigns m_examBanks and m_selectedExamBank
    // directly, which does not reach the list model.
    m_examBanksModel->setBanks(m_examBanks);
    m_examBanksModel->setSelectedBank(m_selectedExamBank);
}

AppModel::~AppModel() = default;

// Start-up assigns the fields directly: nothing is published and no change
// action runs; the store is written only for the ink write-back at the end.
void AppModel::restoreAtStartUp()
{
    UserDefaults &store = defaults();

    // 1. Brightness level.
    const double level = storedNumber(store, transparentAppearanceLevelKey).value_or(1.0);
    // Clamped to 0.35...1.65: a stored 2.0 becomes 1.65, and a missing or non-numeric value
    // becomes 1.0.
    m_transparentAppearanceLevel = std::min(1.65, std::max(0.35, level));
    TransparentAppearanceScale::setCurrentValue(m_transparentAppearanceLevel);

    // 2. Ink colour.
    const QString rawInk = store.string(transparentInkHexKey).value_or(QString());
    QString ink = QString::fromLatin1(TransparentInkPalette::defaultHex);
    // Only text the palette can normalise is used, and it then passes through acceptedInkHex;
    // anything else keeps the palette default.
    if (const auto normalized = TransparentInkPalette::normalizedHex(rawInk))
        ink = acceptedInkHex(*normalized);

    // 3. Ink intensity; without a stored one, a very dark ink becomes its
    // bright counterpart at a low intensity.
    double intensity = 1.0;
    const std::optional<double> storedIntensity = storedNumber(store, transparentInkIntensityKey);
    if (storedIntensity) {
        // A stored intensity is clamped to 0.1...1.0 (0.02 becomes 0.1), and the dark-ink
        // conversion is skipped.
        intensity = std::min(1.0, std::max(0.1, *storedIntensity));
    } else {
        const auto hsv = TransparentInkPalette::hsv(ink);
        // An ink of brightness 0.05 becomes the same hue and saturation at full brightness with
        // intensity 0.1; brightness 0.12 gives intensity 0.12.
        if (hsv.brightness < 0.15) {
            ink = TransparentInkPalette::hex(hsv.hue, hsv.saturation, 1.0);
            intensity = std::max(0.1, hsv.brightness);
        }
    }
    m_transparentInkHex = ink;
    TransparentInkPalette::setCurrentHex(ink);
    m_transparentInkIntensity = intensity;
    TransparentInkPalette::setCurrentIntensity(intensity);

    // 4.-6.
    m_studyTransparencyEnabled = storedBoolean(store, QStringLiteral("study_transparency_enabled"));
    m_hoverAutoHideEnabled = storedBoolean(store, QStringLiteral("hover_auto_hide_enabled"));
    // The environment is always production at start-up; it is not read from the store.
    m_apiEnvironment = APIEnvironment::production;

    // 7. The token only chooses the first screen.
    const QString storedToken = store.string(tokenKey).value_or(QString());

    // 8.-9. Banks and the selection.
    m_examBanks = restoreExamBanks(examBankListCacheKey, store);
    // Without a stored id the bank is "301"; if the cached list lacks the id, a placeholder bank
    // with that id and this name stands in.
    const QString selectedId = store.string(examBankKey).value_or(QStringLiteral("301"));
    m_selectedExamBank = ExamBank{selectedId, QStringLiteral("考试类型"), 1};
    for (const ExamBank &bank : std::as_const(m_examBanks)) {
        if (bank.id == selectedId) {
            m_selectedExamBank = bank;
            break;
        }
    }

    // 10.-14. Practice settings and the membership cache.
    m_practiceType = store.integer(practiceTypeKey) == 2 ? 2 : 1;
    m_examMode = store.integer(examModeKey) == 1 ? ExamMode::review : ExamMode::practice;
    const qint64 count = store.integer(examQuestionCountKey);
    // A count outside the options, such as 12 or 0, falls back to 5.
    m_examQuestionCount = examQuestionCountOptions().contains(count) ? count : 5;
    m_questionKeyboardShortcuts = restoreQuestionKeyboardShortcuts(questionKeyboardShortcutsKey, store);
    m_vipStatusCache = restoreVIPStatusCache(vipStatusCacheKey, store);

    // 15.-16.
    m_screen = storedToken.isEmpty() ? AppScreen::login : AppScreen::home;
    updatePaletteActivity();

    // 17.-18. Write back what start-up changed.
    if (ink != rawInk)
        store.setValue(transparentInkHexKey, ink);
    // Also written when no intensity was stored, so on the next start the stored value is used and
    // the dark-ink conversion does not run again.
    if (!storedIntensity || *storedIntensity != intensity)
        store.setValue(transparentInkIntensityKey, intensity);
}

// ---- restore helpers --------------------------------------------------------

QList<ExamBank> AppModel::restoreExamBanks(const QString &key, const UserDefaults &defaults)
{
    // Missing data, unparsable JSON or a DecodingError all give an empty list; a top-level object
    // is handed to decodeList as well.
    const auto data = defaults.data(key);
    if (!data)
        return {};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {};
    try {
        return decodeList<ExamBank>(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    } catch (const DecodingError &) {
        return {};
    }
}

QList<ExamBank> AppModel::restoreExamBanks(const QString &key)
{
    return restoreExamBanks(key, UserDefaults::standard());
}

QuestionKeyboardShortcuts AppModel::restoreQuestionKeyboardShortcuts(const QString &key, const UserDefaults &defaults)
{
    const auto data = defaults.data(key);
    if (!data)
        return QuestionKeyboardShortcuts::defaultValue();
    // A decoded value that fails isValid is replaced by the defaults, as is missing or undecodable
    // data.
    const auto decoded = QuestionKeyboardShortcuts::fromJsonData(*data);
    if (!decoded || !decoded->isValid())
        return QuestionKeyboardShortcuts::defaultValue();
    return *decoded;
}

QuestionKeyboardShortcuts AppModel::restoreQuestionKeyboardShortcuts(const QString &key)
{
    return restoreQuestionKeyboardShortcuts(key, UserDefaults::standard());
}

std::optional<VIPStatusCache> AppModel::restoreVIPStatusCache(const QString &key, const UserDefaults &defaults)
{
    const auto data = defaults.data(key);
    if (!data)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::nullopt;
    try {
        // The same fallbacks as the bank list: missing, unparsable or undecodable data means no
        // cache.
        return VIPStatusCache::fromJson(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

std::optional<VIPStatusCache> AppModel::restoreVIPStatusCache(const QString &key)
{
    return restoreVIPStatusCache(key, UserDefaults::standard());
}

// ---- computed -----------------------------------------------------------------

std::optional<QString> AppModel::token() const
{
    // Read from the store on every call, so a token saved or removed elsewhere shows at once; an
    // empty string counts as no token.
    const auto stored = defaults().string(tokenKey);
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return stored;
}

QString AppModel::lastSuccessfulLoginMobile() const
{
    // A stored last successful login mobile wins even when it is empty; the plain mobile key is
    // used only when that key is absent.
    if (const auto last = defaults().string(lastSuccessfulLoginMobileKey))
        return *last;
    return defaults().string(mobileKey).value_or(QString());
}

bool AppModel::isXingCeBank() const
{
    return m_selectedExamBank.name.contains(QStringLiteral("行测"))
        || m_selectedExamBank.name.contains(QStringLiteral("行政职业能力"));
}

bool AppModel::isValidMobileNumber(const QString &text)
{
    // Decimal digits of any script count (a full-width input method types
    // those); they are sent as ASCII digits.
    return DigitText::isDigits(text, 11);
}

// ---- the busy flag ------------------------------------------------------------

quint64 AppModel::beginLoading()
{
    // Tokens start at 1 and only grow, so 0 can mean "no token" in fields such as
    // m_realExamsLoadingToken.
    const quint64 token = m_nextLoadingToken++;
    m_loadingTokens.insert(token);
    setIsLoading(true);
    return token;
}

void AppModel::endLoading(quint64 token)
{
    // An unknown token, or one already ended or dropped by a logout, changes nothing, so ending a
    // token twice has no effect.
    if (!m_loadingTokens.remove(token))
        return;
    // The flag stays true while any other token is held: with tokens 3 and 4 held, ending 3 keeps
    // it true.
    setIsLoading(!m_loadingTokens.isEmpty());
}

void AppModel::setIsLoading(bool value)
{
    publish(m_isLoading, value, &AppModel::isLoadingChanged);
}

// ---- detached tasks ---------------------------------------------------------------

namespace {

QCoro::Task<> guarded(QPointer<AppModel> model, QCoro::Task<> task, std::function<void(std::exception_ptr)> onError)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // An error that arrives after the model is gone is swallowed without calling onError.
        if (model)
            onError(std::current_exception());
    }
}

} // namespace

void AppModel::runDetached(QCoro::Task<> task)
{
    // The returned task is dropped on purpose: the coroutine runs on and frees
    // itself when it ends.
    QPointer<AppModel> self(this);
    (void)guarded(self, std::move(task), [self](std::exception_ptr error) {
        if (self)
            self->handle(error);
    });
}
