#pragma once

#include "Model/User.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <QPointer>

#include <memory>

// One person as a 50-point disc with their short name under it.
class UserProfileNameView : public ui::View {
    Q_OBJECT
public:
    explicit UserProfileNameView(QWidget* parent = nullptr);
    explicit UserProfileNameView(const QRectF& frame, QWidget* parent = nullptr);
    ~UserProfileNameView() override;

    const std::shared_ptr<User>& user() const { return m_user; }
    // No user leaves what was shown before.
    void setUser(const std::shared_ptr<User>& user);
    ui::View* profileView() const { return m_profileView; }
    ui::Label* nameLabel() const { return m_nameLabel; }

    void updateProfileView();

    static constexpr double discDiameter = 50;

private:
    std::shared_ptr<User> m_user;
    QPointer<ui::View> m_profileView;
    QPointer<ui::Label> m_nameLabel;
};
