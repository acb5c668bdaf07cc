import QtQuick

// The work screen's keys on a desktop, each pressing a core button: undo
// and redo, Delete for the selected item, the arrows nudge it by 0.1 mm
// (with Shift 1 mm), Ctrl+O opens a picture or a project, Ctrl+S and
// Ctrl+Shift+S save the project. A text field with the focus
// keeps the keys it edits with. Esc is the driver's (it closes what is open).
Item {
    id: keys
    property bool active: true
    function press(name) { W.get(name).press() }

    Shortcut { enabled: keys.active; sequences: ["Ctrl+Z"]; onActivated: keys.press("undobtn") }
    Shortcut { enabled: keys.active; sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]; onActivated: keys.press("redobtn") }
    Shortcut { enabled: keys.active; sequences: ["Delete", "Backspace"]; onActivated: keys.press("deletbtn3") }
    Shortcut { enabled: keys.active; sequences: ["Ctrl+O"]; onActivated: keys.press("openpicbtn") }
    Shortcut { enabled: keys.active; sequences: ["Ctrl+S"]; onActivated: keys.press("saveprojectbtn") }
    Shortcut { enabled: keys.active; sequences: ["Ctrl+Shift+S"]; onActivated: keys.press("saveprojectasbtn") }
    Shortcut { enabled: keys.active; sequence: "Left"; autoRepeat: true; onActivated: keys.press("nudgebtn.l") }
    Shortcut { enabled: keys.active; sequence: "Right"; autoRepeat: true; onActivated: keys.press("nudgebtn.r") }
    Shortcut { enabled: keys.active; sequence: "Up"; autoRepeat: true; onActivated: keys.press("nudgebtn.u") }
    Shortcut { enabled: keys.active; sequence: "Down"; autoRepeat: true; onActivated: keys.press("nudgebtn.d") }
    Shortcut { enabled: keys.active; sequence: "Shift+Left"; autoRepeat: true; onActivated: keys.press("nudgebtn.L") }
    Shortcut { enabled: keys.active; sequence: "Shift+Right"; autoRepeat: true; onActivated: keys.press("nudgebtn.R") }
    Shortcut { enabled: keys.active; sequence: "Shift+Up"; autoRepeat: true; onActivated: keys.press("nudgebtn.U") }
    Shortcut { enabled: keys.active; sequence: "Shift+Down"; autoRepeat: true; onActivated: keys.press("nudgebtn.D") }
}
