#include "qt/qt_platform.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include "qt/program_icons.h"

#ifdef JOV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace jov::qt {

bool CanShowTranslucentWindows() {
  // Window opacity needs a desktop window system; the offscreen, framebuffer and
  // Wayland back ends of Qt ignore it.
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("xcb") || name == QLatin1String("windows") || name == QLatin1String("cocoa");
}

namespace {

// The program's icon, decoded from the PNG files carried inside the program only when
// a size of it is first asked for: a window system that never shows it (offscreen)
// decodes none, and none of Qt's image plugins is loaded for them.
class EmbeddedIconEngine : public QIconEngine {
 public:
  // As a pixmap icon paints: the pixmap of the rectangle's size in device pixels,
  // filling the rectangle.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal ratio = device != nullptr ? device->devicePixelRatio() : qGuiApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Decoded().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Decoded().pixmap(size, 1.0, mode, state);
  }
  // The sizes of the files, as a pixmap icon tells them: for the normal mode and state.
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    QList<QSize> sizes;
    if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
    for (const ProgramIconPng& png : ProgramIconPngs()) sizes.append(QSize(png.size, png.size));
    return sizes;
  }
  bool isNull() override { return ProgramIconPngs().empty(); }
  QIconEngine* clone() const override { return new EmbeddedIconEngine; }

 private:
  const QIcon& Decoded() {
    if (decoded_.isNull()) {
      for (const ProgramIconPng& png : ProgramIconPngs()) {
        QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char*>(png.data), static_cast<qsizetype>(png.length));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // PNG and nothing else: guessing the format would load every image plugin.
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        const QImage image = reader.read();
        if (!image.isNull()) decoded_.addPixmap(QPixmap::fromImage(image));
      }
    }
    return decoded_;
  }
  QIcon decoded_;
};

}  // namespace

QIcon ProgramIcon() { return QIcon::fromTheme(QStringLiteral("jovaro"), QIcon(new EmbeddedIconEngine)); }

#ifdef JOV_HAVE_XCB
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (reply != nullptr) atom = reply->atom;
  std::free(reply);
  return atom;
}

// The four numbers of _NET_FRAME_EXTENTS (left, right, top, bottom), when set.
bool ReadExtents(xcb_connection_t* c, xcb_window_t w, xcb_atom_t extents, QMargins& out) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  bool ok = false;
  if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    out = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
    ok = true;
  }
  std::free(reply);
  return ok;
}

}  // namespace
#endif

QMargins RequestFrameExtents(QWidget& window, int waitMs) {
#ifdef JOV_HAVE_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr || window.isVisible()) return {};
  xcb_connection_t* c = x11->connection();
  const auto w = static_cast<xcb_window_t>(window.winId());  // made now, not yet shown
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return {};
  // The window manager answers a window that is not mapped yet by setting the property
  // (EWMH); without one nothing comes and the wait ends.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = w;
  event.type = request;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
  QMargins frame;
  QElapsedTimer clock;
  clock.start();
  while (!ReadExtents(c, w, extents, frame) && clock.elapsed() < waitMs) QThread::msleep(5);
  return frame;
#else
  (void)window;
  (void)waitMs;
  return {};
#endif
}

}  // namespace jov::qt
