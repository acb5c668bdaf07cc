#pragma once
// Everything the core reaches of the platform, handed to the application
// context at construction. Drivers (the Qt app, the CLI, tests) own them.
#include "platform/ble_central.h"
#include "platform/device.h"
#include "platform/file_store.h"
#include "platform/http_client.h"
#include "platform/media_picker.h"
#include "platform/net_interfaces.h"
#include "platform/picture_codec.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/safe_area.h"
#include "platform/text_renderer.h"
#include "platform/udp_socket.h"
#include "platform/vector_reader.h"

namespace orvex {

struct Services {
    PrefStore* prefs = nullptr;
    UdpSocketFactory* udp = nullptr;
    NetInterfaces* net = nullptr;
    Random* random = nullptr;
    Vibrator* vibrator = nullptr;
    SoundPlayer* sound = nullptr;
    ScreenServices* screen = nullptr;
    AppLifecycle* lifecycle = nullptr;
    PictureCodec* codec = nullptr;    // PNG and JPEG files
    MediaPicker* media = nullptr;     // gallery, file picker, albums
    Resources* resources = nullptr;   // the sample library's files
    HttpClient* http = nullptr;       // the release check; null: nothing is fetched
    BleCentral* ble = nullptr;        // none: the Bluetooth LE link reports it unavailable
    TextRenderer* text = nullptr;     // the text tool's typefaces
    SafeArea* safearea = nullptr;     // none: no notch
    VectorReader* vector = nullptr;   // SVG drawings; none: they cannot be opened
    FileStore* files = nullptr;       // the kept work area and project files; none: nothing kept
};

}  // namespace orvex
