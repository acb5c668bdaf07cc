#pragma once
// Keys and buttons of a desktop. Esc closes what is open (the job notice,
// a dialog, a menu, the manual, as the back key would); on the work screen
// with nothing open and a machine connected it asks before leaving, and
// leaving drops the connection. Esc never quits and is never the phone's
// back key toward its exit hint: quitting is the window's close button or
// Ctrl+Q ("quitbtn"), which asks first while a job runs. The phone's back
// key keeps its own rule (udp::backKey). Buttons by name for the UI's
// shortcuts: "escapebtn", "quitbtn",
// "leaveworkbtn" (the head's back arrow), "nudgebtn.<l|r|u|d>" (0.1 mm) and
// "nudgebtn.<L|R|U|D>" (1 mm).
namespace orvex {

class App;

class DesktopKeys {
public:
    explicit DesktopKeys(App& app);
    void bind();
    void escape();
    // Leaves the work screen, asking first while a machine is connected.
    void leaveWorkScreen();
    // Quits, asking first while a job runs or is being prepared.
    void requestQuit();
    // Something Esc or the back key would close is open.
    bool somethingOpen() const;

private:
    App& app_;
};

}  // namespace orvex
