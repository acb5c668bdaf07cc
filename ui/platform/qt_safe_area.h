#pragma once
// The window's safe area as Qt reports it (Qt 6.9 and later); an older Qt
// or a desktop window reports none, so the margins are zero there.
#include <QPointer>
#include <QWindow>

#include "platform/safe_area.h"

namespace orvex {

class QtSafeArea final : public SafeArea {
public:
    void setWindow(QWindow* w) { window_ = w; }
    SafeAreaInsets insets() const override;

private:
    QPointer<QWindow> window_;
};

}  // namespace orvex
