#pragma once

#include "Model/User.h"
#include "Platform/UI/View.h"

#include <QPointer>

#include <memory>

// One person as a circular disc at the top of the view, centred across it: their picture, or their initials in
// white on dark slate.
class ProfileView : public ui::View {
    Q_OBJECT
public:
    explicit ProfileView(QWidget* parent = nullptr);
    explicit ProfileView(const QRectF& frame, QWidget* parent = nullptr);
    ~ProfileView() override;

    double diameter() const { return m_diameter; }
    void setDiameter(double diameter);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double fontSize);
    const std::shared_ptr<User>& user() const { return m_user; }
    void setUser(const std::shared_ptr<User>& user);
    // The disc last built; it stays referred to after it was taken off the view, until a new one replaces it.
    ui::View* profileView() const { return m_profileView; }

    void updateProfileView();

    // The disc of a person: an image view with their picture, else a label with their initials.
    static ui::View* makeDisc(const User& user, const QRectF& frame, double fontSize);

private:
    double m_diameter = 50.0;
    double m_fontSize = 20.0;
    std::shared_ptr<User> m_user;
    QPointer<ui::View> m_profileView;
    // Owns the disc while it is off the view.
    std::unique_ptr<ui::View> m_removedDisc;
};
