#pragma once

#include "Platform/UI/View.h"

#include <QStringList>

#include <optional>

// A row of small discs, one per user name, 25 points apart. Every assignment of users adds a new set of discs
// over those already there.
class HorizontalProfilesView : public ui::View {
    Q_OBJECT
public:
    explicit HorizontalProfilesView(QWidget* parent = nullptr);
    explicit HorizontalProfilesView(const QRectF& frame, QWidget* parent = nullptr);
    ~HorizontalProfilesView() override;

    const std::optional<QStringList>& users() const { return m_users; }
    void setUsers(const std::optional<QStringList>& users);

    void layoutProfiles();

    static constexpr double discDiameter = 20;
    static constexpr double discPitch = 25;
    static constexpr double initialsSize = 8;

private:
    std::optional<QStringList> m_users;
};
