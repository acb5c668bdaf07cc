#pragma once
// SVG files read with Qt SVG: the painter's paths recorded by a paint
// device of our own and flattened to polylines, and the file drawn as a
// picture. Nothing outside the file is ever fetched and no script runs:
// such parts are taken out before Qt SVG sees the document.
#include <memory>

#include "platform/vector_reader.h"

class QGuiApplication;

namespace orvex {

class QtSvgReader final : public VectorReader {
public:
    VectorReadResult read(std::span<const std::uint8_t> bytes, const VectorReadOptions& options) override;
};

// Fonts (text in a drawing) need a Qt GUI application; a program that has
// none (the command line, tests) holds one of these while it reads, drawing
// off screen.
class QtGuiHost {
public:
    QtGuiHost();
    ~QtGuiHost();
    QtGuiHost(const QtGuiHost&) = delete;
    QtGuiHost& operator=(const QtGuiHost&) = delete;

private:
    // Qt keeps the arguments for the application's life.
    int argc_ = 3;
    char name_[6] = "orvex", option_[10] = "-platform", offscreen_[10] = "offscreen";
    char* argv_[4] = {name_, option_, offscreen_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace orvex
