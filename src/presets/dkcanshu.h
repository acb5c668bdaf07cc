#pragma once
// The material presets panel: a time and a power for nine materials and
// five presets of the user's own, kept per machine model. Choosing one
// fills the work screen's engraving parameters and closes the panel.
#include <array>
#include <cstdint>
#include <string>

#include "platform/widgets.h"

namespace orvex {

class App;

class dkcanshu {
public:
    explicit dkcanshu(App& app);

    Panel& me;
    std::array<Label*, 9> cs{};
    std::array<Input*, 9> ct{};
    std::array<Input*, 9> ca{};
    std::array<Input*, 5> ucs{};
    std::array<Input*, 5> uct{};
    std::array<Input*, 5> uca{};
    bool havechange = false;
    std::uint8_t mode = 255;
    std::string modename;

    void open();
    void close();
    void select(int lx);
    void res();
    void valuechange() { havechange = true; }
    void read();
    void save();

private:
    App& app_;
};

}  // namespace orvex
