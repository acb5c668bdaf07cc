#pragma once
// Keys and buttons of a desktop. Esc closes what is open (the job notice,
// a dialog, a menu, as the back key would); on the work screen with
// nothing open and a machine connected it asks before leaving, and leaving
// drops the connection. The phone's back key keeps its own rule
// (udp::backKey). Buttons by name for the UI's shortcuts: "escapebtn",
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
    // Something Esc or the back key would close is open.
    bool somethingOpen() const;

private:
    App& app_;
};

}  // namespace orvex
