#pragma once

#include "app/ExamBankListModel.h"
#include "app/MenuTreeModel.h"
#include "app/PracticeHistoryListModel.h"
#include "app/PracticeHistoryStore.h"
#include "app/QuestionListModel.h"
#include "app/RealExamListModel.h"

#include <QObject>
#include <QtQml/qqml.h>

// The display-free core's objects that QML reaches through the model's
// properties (`AppModel.practiceHistory`, `AppModel.examBanksModel`...),
// named to QML's type system, so that its tools check what QML reads of
// them before the program runs. QML never creates one.
namespace CoreQmlTypes {

struct ExamBankListModelType
{
    Q_GADGET
    QML_FOREIGN(ExamBankListModel)
    QML_ANONYMOUS
};

struct MenuTreeModelType
{
    Q_GADGET
    QML_FOREIGN(MenuTreeModel)
    QML_ANONYMOUS
};

struct PracticeHistoryListModelType
{
    Q_GADGET
    QML_FOREIGN(PracticeHistoryListModel)
    QML_ANONYMOUS
};

struct PracticeHistoryStoreType
{
    Q_GADGET
    QML_FOREIGN(PracticeHistoryStore)
    QML_ANONYMOUS
};

struct QuestionListModelType
{
    Q_GADGET
    QML_FOREIGN(QuestionListModel)
    QML_ANONYMOUS
};

struct RealExamListModelType
{
    Q_GADGET
    QML_FOREIGN(RealExamListModel)
    QML_ANONYMOUS
};

} // namespace CoreQmlTypes
