#pragma once

#include "models/user/user_search_result.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace kivo {

class ApiService;
class AppButton;
class AppTextField;
class ImageLoader;
class ThemedIcon;
class Toaster;

// The "add" tab: searches users by nickname and opens the request dialog for one of them.
class AddFriendPage : public QWidget {
    Q_OBJECT
public:
    AddFriendPage(ApiService &api, Toaster &toasts, ImageLoader *images, QWidget *parent = nullptr);

    AppTextField *searchField() const { return m_field; }
    AppButton *searchButton() const { return m_button; }
    const QList<UserSearchResult> &results() const { return m_results; }
    bool isSearching() const { return m_searching; }
    bool hasSearched() const { return m_searched; }
    QWidget *currentBody() const;
    QWidget *spinner() const { return m_spinner; }
    QWidget *resultList() const { return m_list; }
    QLabel *emptyText() const { return m_emptyText; }
    // The "添加" button of a result row.
    AppButton *addButton(int row) const;

    void search();

private:
    static QCoro::Task<void> runSearch(AddFriendPage *self, quint64 ticket, QString text);
    void refresh();
    void showResults();

    ApiService &m_api;
    Toaster &m_toasts;
    ImageLoader *m_images;
    RequestGeneration m_generation;
    QList<UserSearchResult> m_results;
    bool m_searching = false;
    bool m_searched = false;

    AppTextField *m_field;
    AppButton *m_button;
    QStackedWidget *m_body;
    QWidget *m_spinner;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QWidget *m_empty;
    ThemedIcon *m_emptyIcon;
    QLabel *m_emptyText;
    QList<AppButton *> m_addButtons;
    TaskScope m_tasks;
};

} // namespace kivo
