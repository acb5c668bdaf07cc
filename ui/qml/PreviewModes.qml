import QtQuick

// The frame preview's mode (the machine knows sixteen).
CoreDropdown {
    readonly property bool cn: W.language === 1
    label: cn ? "预览方式" : "Preview mode"
    labels: {
        const out = []
        for (let i = 0; i < 16; ++i) out.push((cn ? "预览 " : "Mode ") + i)
        return out
    }
}
