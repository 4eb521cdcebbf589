#pragma once

#include "Platform/UI/ScrollView.h"

#include <QStringList>

#include <optional>

// A sideways-scrolling row of people, each a disc with their name, looked up by user name.
class UserScrollView : public ui::ScrollView {
    Q_OBJECT
public:
    explicit UserScrollView(QWidget* parent = nullptr);
    explicit UserScrollView(const QRectF& frame, QWidget* parent = nullptr);
    ~UserScrollView() override;

    const std::optional<QStringList>& users() const { return m_users; }
    // Rebuilds the row, also for no list (which leaves it empty).
    void setUsers(const std::optional<QStringList>& users);

    void layoutUserViews();

    static constexpr double itemWidth = 90;
    static constexpr double itemHeight = 72;
    static constexpr double itemSpacing = 10;

private:
    QString describeSubviews() const;

    std::optional<QStringList> m_users;
};
