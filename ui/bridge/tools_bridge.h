#pragma once
// What the text tool, the eraser, the notch margins and the manual screen
// need from QML beyond the widget models: the canvas's size, the eraser's
// touches, the manual pictures' folder and the manual's entry point.
#include <QObject>
#include <QString>

namespace orvex {

class App;

class ToolsBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString manualFolder READ manualFolder CONSTANT)

public:
    explicit ToolsBridge(QString manualFolder, QObject* parent = nullptr)
        : QObject(parent), manualFolder_(std::move(manualFolder)) {}
    void attach(App& app) { app_ = &app; }
    void detach() { app_ = nullptr; }

    // A file URL of the folder holding manual/cn1.png ...
    QString manualFolder() const { return manualFolder_; }

    // The text canvas's size in its own pixels (what the capture holds).
    Q_INVOKABLE void textScreen(int width, int height);
    // Eraser touches in the picture's pixels from its top-left, y downward.
    Q_INVOKABLE void eraserDown(double x, double y);
    Q_INVOKABLE void eraserMove(double x, double y);
    Q_INVOKABLE void eraserUp();
    // The manual button's action.
    Q_INVOKABLE void openManual();
    // The main screen's size changed (a rotation): automatic margins anew.
    Q_INVOKABLE void screenResized();

private:
    App* app_ = nullptr;
    QString manualFolder_;
};

}  // namespace orvex
