// The in-app web page: a page and its style sheets and pictures loaded over the
// URL connection, laid out by the HTML engine and drawn in a scroll view, with
// links and navigations offered to the delegate.
#include "Platform/Web/WebView.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Net/Charsets.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Net/URLErrors.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Touch.h"

namespace web {

namespace {
// Empty unless a test sets it, and an empty source means Fetch::start() uses a real connection. As
// a function's static it is built at first use, whatever runs first.
WebResourceSource& resourceSource() {
  static WebResourceSource source;
  return source;
}
}  // namespace

// Passing an empty source puts real connections back. Fetches already started keep the way they
// began, since the source is consulted only in start().
void setWebResourceSourceForTesting(WebResourceSource source) {
  fnd::assertMainThread();
  resourceSource() = std::move(source);
}

// A test's source of answers is its own.
RUXI_RESET_HOOK(WebResourceSource, 0) { resourceSource() = nullptr; }

// One load over the URL connection (or the source set for testing): the whole body, then the completion (on
// the main loop); cancel() ends it without one.
class Fetch : public net::URLConnectionDelegate, public std::enable_shared_from_this<Fetch> {
 public:
  using Done = std::function<void(const net::HTTPURLResponseRef&, const fnd::Bytes&, const fnd::ErrorRef&)>;
  // Returns the fetch so that the caller can hold it and cancel it. The callers store the result
  // after this call returns, and their completions erase that stored entry.
  static std::shared_ptr<Fetch> start(const net::URLRequest& request, Done done) {
    auto fetch = std::make_shared<Fetch>();
    fetch->done_ = std::move(done);
    if (const auto& source = resourceSource()) {
      // Held by the answer's turn, as a connection holds its delegate, so the
      // body outlives the completion that may drop the fetch.
      auto answer = std::make_shared<WebResourceAnswer>(source(request));
      // The set answer is delivered in a later turn, never from inside start(). If done ran here,
      // a page would erase its fetches_ entry first and then store the finished fetch in it, and
      // the address would look in flight for good.
      fnd::dispatchMain([fetch, answer] {
        // cancel() may have run between start() and this turn. An empty done_ is the sign of it,
        // so the answer is dropped.
        if (!fetch->done_) return;
        fetch->response_ = answer->response;
        fetch->body_ = std::move(answer->body);
        fetch->finish(answer->error);
      });
      return fetch;
    }
    // The fetch holds the connection and the connection holds the fetch as its delegate. finish()
    // and cancel() break that ring by dropping connection_.
    fetch->connection_ = net::URLConnection::make(request, fetch);
    fetch->connection_->start();
    return fetch;
  }
  // done_ is cleared before the connection is told, so nothing that happens during the
  // connection's own cancel can reach the owner. A second call, or a call after the end, finds
  // nothing to do.
  void cancel() {
    done_ = nullptr;
    if (connection_) connection_->cancel();
    connection_ = nullptr;
  }
  void connectionDidReceiveResponse(net::URLConnection&, const net::HTTPURLResponseRef& response) override {
    response_ = response;
  }
  // The body comes in pieces and is only appended here. It is decoded when whole, because a
  // character of several bytes may be split between two pieces.
  void connectionDidReceiveData(net::URLConnection&, const fnd::Bytes& data) override {
    body_.insert(body_.end(), data.begin(), data.end());
  }
  void connectionDidFinishLoading(net::URLConnection&) override { finish(nullptr); }
  void connectionDidFailWithError(net::URLConnection&, const fnd::ErrorRef& error) override { finish(error); }

 private:
  // Every ending meets here. The completion is moved to a local first, because it may erase the
  // last stored reference to this fetch or call cancel(), and the function being run must not be
  // destroyed under itself. A second ending finds done_ empty and does nothing.
  void finish(const fnd::ErrorRef& error) {
    auto done = std::move(done_);
    done_ = nullptr;
    connection_ = nullptr;
    // A failed load passes a null response even when headers had come, so completions must test
    // the response before reading its status or type.
    if (done) done(error ? nullptr : response_, body_, error);
  }
  Done done_;
  std::shared_ptr<net::URLConnection> connection_;
  net::HTTPURLResponseRef response_;
  fnd::Bytes body_;
};

namespace {

// What every page starts from: the usual block elements, margins, lists,
// headings, links and preformatted text.
constexpr const char* kPageStyleSheet = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, aside, main, figure,
figcaption, details, summary { display: block; }
head, script, style, title, meta, link, template, noscript { display: none; }
html { background-color: #ffffff; color: #000000; }
body { margin: 8px; font-size: 16px; line-height: normal; }
p, blockquote, dl, ol, ul, pre, figure { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 0.83em 0; font-weight: bold; }
h4 { margin: 1.12em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: 0.75em; margin: 1.67em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
br { display: block; }
center { text-align: center; }
blockquote { margin-left: 40px; margin-right: 40px; }
ol, ul { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
hr { border: 1px inset #808080; margin: 0.5em 0; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; }
img { display: inline-block; }
a:link, a { color: #0000ee; text-decoration: underline; cursor: pointer; }
)css";

// Gates page addresses, pictures and style sheets alike. An address that does not parse counts as
// not loadable.
bool loadableScheme(const std::string& url) {
  auto parsed = fnd::URL::parse(url);
  return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https");
}

// The failing address travels in the error's dictionary, so a delegate can tell which navigation
// was turned down.
fnd::ErrorRef unsupportedURLError(const std::string& url) {
  fnd::Dictionary info;
  info.set(net::kURLErrorFailingURLStringKey, fnd::Value(url));
  info.set("NSLocalizedDescription", fnd::Value("unsupported URL"));
  return fnd::Error::make(fnd::kURLErrorDomain, net::kURLErrorUnsupportedURL, std::move(info));
}

// Used for the title. A blank is written only when another character follows it, so blanks at both
// ends vanish: "  a \n b " becomes "a b".
std::string collapsedWhitespace(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      // Blanks before the first character are not remembered, which is what trims the front.
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The address of an @import rule: the layout engine takes the url() form's
// quotes off but hands the string form (@import "x.css") over with its quotes
// and the blanks around it.
std::string importedAddress(const std::string& written) {
  // With nothing but blanks the result is "". resolved() then gets an empty reference rather than
  // a string of spaces.
  const size_t first = written.find_first_not_of(" \t\r\n\f");
  if (first == std::string::npos) return "";
  const size_t last = written.find_last_not_of(" \t\r\n\f");
  std::string address = written.substr(first, last - first + 1);
  // Only a matching pair is taken off. The length test keeps a lone quote from counting as both
  // its opening and its closing mark.
  if (address.size() >= 2 && (address.front() == '"' || address.front() == '\'') && address.back() == address.front())
    address = address.substr(1, address.size() - 2);
  return address;
}

// Makes text fit to stand between tags. Quotes are left as they are, so the result is not fit for
// use inside an attribute value.
std::string escapedHTML(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The engine's channels run from 0 to 255 and Color's from 0 to 1, so an alpha of 51 becomes 0.2.
ui::ColorRef colorOf(const litehtml::web_color& c) {
  return ui::Color::rgb(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

ui::Rect rectOf(const litehtml::position& p) { return ui::Rect(p.x, p.y, p.width, p.height); }

// The page's text, decoded by the reply's charset (UTF-8 when it names none or
// one we cannot convert).
std::string decodedText(const net::HTTPURLResponseRef& response, const fnd::Bytes& body) {
  // A null response is treated like one that names no charset.
  const std::string charset = response ? response->textEncodingName() : "";
  if (!charset.empty()) {
    auto canonical = net::canonicalCharsetName(charset);
    if (canonical && *canonical != "UTF-8") {
      // When the conversion fails, control falls through and the bytes are taken as UTF-8 as they
      // stand.
      if (auto text = net::convertToUTF8(body, *canonical)) return *text;
    }
  }
  return std::string(body.begin(), body.end());
}

// The page's own document view: draws the laid-out page and hands taps to it.
class DocumentView : public ui::View {
 public:
  // The page is borrowed, not owned. WebView must call detach() before the page goes, since a
  // superview or another holder can keep this view alive longer.
  DocumentView(const ui::Rect& frame, WebPage* page) : ui::View(frame), page_(page) {}
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  void touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  // After this, drawing and touches do nothing, because each handler tests page_ first.
  void detach() { page_ = nullptr; }

 private:
  WebPage* page_;
};

}  // namespace

// One page: its loads, its document and what the layout engine asks of it.
class WebPage : public litehtml::document_container {
 public:
  // The base style sheet goes into the context before any document is built. Every parse() then
  // uses the same context, so it is read once per page.
  WebPage(WebView* view, net::URLRequest request) : view_(view), request_(std::move(request)) {
    context_.load_master_stylesheet(kPageStyleSheet);
  }
  ~WebPage() {
    // The completions of running fetches hold a bare pointer to this page, so they must be
    // cancelled before any member is gone.
    stop();
    // The document gives its fonts back as it goes: before the font table goes.
    document_.reset();
  }

  // Begins the main load. On success the completion sets the addresses, decodes the text and calls
  // parse(), which may start further fetches before the view hears that the page has loaded.
  void start() {
    loading_ = true;
    main_ = Fetch::start(
        request_, [this](const net::HTTPURLResponseRef& response, const fnd::Bytes& body, const fnd::ErrorRef& error) {
          // The main fetch is over, so stop() must have nothing left to cancel. The fetch itself
          // stays alive until this completion returns.
          main_ = nullptr;
          if (error) {
            loading_ = false;
            // The view drops its pending page in this call, which may destroy this object. Nothing
            // of the page may be touched afterwards, hence the immediate return.
            view_->pageDidFail(error);
            return;
          }
          // The reply's own address wins over the one asked for, because relative links must be
          // resolved against where the page really came from.
          pageURL_ = response && !response->url().empty() ? response->url() : request_.url();
          // The base starts as the page's address and changes only if the document names another
          // through set_base_url().
          baseURL_ = pageURL_;
          const std::string mime = response ? response->MIMEType() : "";
          // The source is kept apart from html_, so pageSource() gives the text as received,
          // without the wrapping added below for plain text.
          source_ = decodedText(response, body);
          // A reply without a type is taken as HTML. Any other type is escaped and shown as
          // preformatted text.
          if (mime.empty() || mime == "text/html" || mime == "application/xhtml+xml") {
            html_ = source_;
          } else {
            html_ = "<html><body><pre>" + escapedHTML(source_) + "</pre></body></html>";
          }
          parse();
        });
  }
  // Cancels the page's own load, its style sheets and its pictures, but leaves a built document
  // alone, so a shown page stays on screen. It may be called again at any time, and the destructor
  // relies on that.
  void stop() {
    if (main_) main_->cancel();
    main_ = nullptr;
    for (auto& [url, fetch] : fetches_) fetch->cancel();
    fetches_.clear();
    loading_ = false;
  }
  bool loading() const { return loading_; }
  const std::string& title() const { return title_; }
  const std::string& source() const { return source_; }
  const std::string& pageURL() const { return pageURL_; }
  // The height is that of the last render(). Before a document exists it is 0.
  double height() const { return document_ ? document_->height() : 0; }
  bool hasDocument() const { return document_ != nullptr; }

  // The width is remembered so that relayout() can repeat the layout when a picture arrives. A
  // width_ still at 0 marks a page that was never laid out.
  void render(double width) {
    if (!document_) return;
    width_ = width;
    // The engine lays out in whole pixels: 320.7 becomes 320, and a view of no width is laid out
    // at 1 rather than 0.
    document_->render(std::max(1, static_cast<int>(width)));
  }
  // The context is held in context_gc_ only during this call, because the engine's clip callbacks
  // are not handed one.
  void draw(ui::GraphicsContext& context, const ui::Rect& rect) {
    if (!document_) return;
    context_gc_ = &context;
    clipDepth_ = 0;
    // The origin is rounded down and the size up, with one more pixel for what the rounding of the
    // origin loses. A rectangle from 0.5 to 10.5 has width 10: the clip starts at 0 and needs 11
    // to reach its end.
    litehtml::position clip(static_cast<int>(std::floor(rect.origin.x)), static_cast<int>(std::floor(rect.origin.y)),
                            static_cast<int>(std::ceil(rect.size.width)) + 1,
                            static_cast<int>(std::ceil(rect.size.height)) + 1);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(&context), 0, 0, &clip);
    while (clipDepth_-- > 0) context.restore();
    // The loop above leaves the counter at -1, so it is set back to 0 to keep the count true. Any
    // clip the engine left open has been undone by then, and the caller gets its context as it
    // gave it.
    clipDepth_ = 0;
    context_gc_ = nullptr;
  }
  // The engine needs both halves of a tap: the press marks the element, and the release on a link
  // leads to on_anchor_click(). Points are in the document view's coordinates, which are the
  // page's own, since the page is drawn at 0, 0.
  void press(ui::Point p, bool down) {
    if (!document_) return;
    litehtml::position::vector boxes;
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (down) {
      document_->on_lbutton_down(x, y, x, y, boxes);
    } else {
      document_->on_lbutton_up(x, y, x, y, boxes);
    }
  }

  // ---- document_container ----
  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    PageFont f;
    // CSS normal is 400 and bold is 700. Weights from 600 up take the bold system font, and the
    // rest take the regular one.
    f.font = weight >= 600 ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size);
    f.decoration = decoration;
    if (fm) {
      fm->ascent = static_cast<int>(std::round(f.font->ascender()));
      // The engine wants the descent as a positive number, so the sign is dropped whichever way
      // the font gives it.
      fm->descent = static_cast<int>(std::round(std::fabs(f.font->descender())));
      // Rounding can make the parts taller than the whole: an ascender of 12.5 and a descender of
      // 3.5 round to 13 and 4, which is 17 against a line height of 16. The larger value keeps the
      // line from being shorter than its glyphs.
      fm->height = std::max(static_cast<int>(std::ceil(f.font->lineHeight())), fm->ascent + fm->descent);
      fm->x_height = std::max(1, size / 2);
      // Decorated text has its spaces drawn too, so that an underline runs on between words
      // instead of breaking at each gap.
      fm->draw_spaces = decoration != 0;
    }
    // The number is the engine's handle for the font. Numbers start at 1, so 0 is never a valid
    // handle.
    fonts_[++lastFont_] = f;
    return static_cast<litehtml::uint_ptr>(lastFont_);
  }
  void delete_font(litehtml::uint_ptr font) override { fonts_.erase(static_cast<int>(font)); }
  // Rounded up so that a word's box is not narrower than the word: 20.2 is reported as 21. An
  // unknown font or null text measures 0.
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
    auto it = fonts_.find(static_cast<int>(font));
    if (it == fonts_.end() || !text) return 0;
    return static_cast<int>(std::ceil(ui::TextMeasurer::current().lineWidth(text, *it->second.font)));
  }
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override {
    auto* gc = reinterpret_cast<ui::GraphicsContext*>(hdc);
    auto it = fonts_.find(static_cast<int>(font));
    if (!gc || !text || it == fonts_.end()) return;
    const auto& f = it->second;
    const double width = ui::TextMeasurer::current().lineWidth(text, *f.font);
    auto c = colorOf(color);
    // The string is clipped to its rectangle, so two points are added to the measured width and
    // the height is at least the font's line height.
    gc->drawString(text, *f.font, *c,
                   ui::Rect(pos.x, pos.y, width + 2, std::max<double>(pos.height, f.font->lineHeight())),
                   ui::TextAlignment::Left, ui::LineBreakMode::Clip);
    // pos is the top of the text box, so the baseline lies one ascender below it. With a top of
    // 100, an ascender of 15 and a size of 16, the underline is at 116.5 and the line through the
    // text at 110.2.
    const double baseline = pos.y + f.font->ascender();
    if (f.decoration & litehtml::font_decoration_underline) {
      gc->strokeLine({static_cast<double>(pos.x), baseline + 1.5}, {pos.x + width, baseline + 1.5}, 1, *c);
    }
    if (f.decoration & litehtml::font_decoration_linethrough) {
      const double mid = baseline - f.font->pointSize() * 0.3;
      gc->strokeLine({static_cast<double>(pos.x), mid}, {pos.x + width, mid}, 1, *c);
    }
  }
  int pt_to_px(int pt) const override { return static_cast<int>(std::round(pt * 96.0 / 72.0)); }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    auto* gc = reinterpret_cast<ui::GraphicsContext*>(hdc);
    if (!gc || marker.pos.width <= 0) return;
    auto c = colorOf(marker.color);
    const ui::Rect r = rectOf(marker.pos);
    switch (marker.marker_type) {
      // Half the width as corner radius turns the square marker box into an outlined circle.
      case litehtml::list_style_type_circle: gc->strokeRoundedRect(r, r.size.width / 2, 1, *c); break;
      case litehtml::list_style_type_square: gc->fillRect(r, *c); break;
      default: gc->fillEllipse(r, *c); break;
    }
  }
  // Called as the engine meets pictures, again on each parse of the same page. An address already
  // answered or in flight is not asked for twice.
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override {
    const std::string url = resolved(src, baseurl);
    if (url.empty() || images_.count(url) || fetches_.count(url)) return;
    if (!loadableScheme(url)) {
      // A null entry means settled without a picture, so a later parse does not try this address
      // again.
      images_[url] = nullptr;
      return;
    }
    fetches_[url] = Fetch::start(net::URLRequest(url), [this, url](const net::HTTPURLResponseRef& response,
                                                                   const fnd::Bytes& body, const fnd::ErrorRef& error) {
      // The entry goes first, since from here on the address is no longer in flight. A bad status
      // or undecodable data leaves a null image, which is still stored to prevent a new request.
      fetches_.erase(url);
      ui::ImageRef image;
      if (!error && response && response->statusCode() < 400) image = ui::Image::fromData(body);
      images_[url] = image;
      if (image) relayout();
    });
  }
  // Until a picture has come, and for one that failed, the size is 0 by 0. The relayout() after
  // its arrival asks again and gets the true size.
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override {
    auto it = images_.find(resolved(src, baseurl));
    if (it == images_.end() || !it->second) {
      sz.width = sz.height = 0;
      return;
    }
    const ui::Size size = it->second->size();
    sz.width = static_cast<int>(std::round(size.width));
    sz.height = static_cast<int>(std::round(size.height));
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    auto* gc = reinterpret_cast<ui::GraphicsContext*>(hdc);
    if (!gc) return;
    // The clip below must end with this background, so save and restore enclose it. There is no
    // return between them, and one added there would have to restore first.
    gc->save();
    gc->clipToRect(rectOf(bg.clip_box));
    if (bg.color.alpha > 0) {
      // One radius serves all four corners, taken from the top left. The rounded shape is drawn
      // from the border box, while the clip box still bounds what shows.
      const double radius = bg.border_radius.top_left_x;
      if (radius > 0) {
        gc->fillRoundedRect(rectOf(bg.border_box), radius, *colorOf(bg.color));
      } else {
        gc->fillRect(rectOf(bg.clip_box), *colorOf(bg.color));
      }
    }
    if (!bg.image.empty()) {
      auto it = images_.find(resolved(bg.image.c_str(), bg.baseurl.c_str()));
      // The size test also guards the tiling below, which divides by the width and height and
      // steps by them: a step of 0 would never end.
      if (it != images_.end() && it->second && bg.image_size.width > 0 && bg.image_size.height > 0) {
        const double w = bg.image_size.width, h = bg.image_size.height;
        const ui::Rect clip = rectOf(bg.clip_box);
        double x0 = bg.position_x, y0 = bg.position_y;
        const bool rx =
            bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        const bool ry =
            bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        // Moves the first tile back, or forward, by whole tiles to the last start at or before the
        // clip's edge. With the edge at 0 and a width of 10, a position of 25 becomes 25 - 3 * 10
        // = -5, and -25 also becomes -5.
        if (rx) x0 -= std::ceil((x0 - clip.origin.x) / w) * w;
        if (ry) y0 -= std::ceil((y0 - clip.origin.y) / h) * h;
        for (double y = y0; y < clip.origin.y + clip.size.height; y += h) {
          for (double x = x0; x < clip.origin.x + clip.size.width; x += w) {
            gc->drawImage(*it->second, ui::Rect(x, y, w, h));
            // Without repetition on an axis, its loop ends after one tile, which stays at the
            // position the engine gave.
            if (!rx) break;
          }
          if (!ry) break;
        }
      }
    }
    gc->restore();
  }
  // Each side is a filled rectangle inside the box, whatever its visible style. Left and right are
  // drawn last and run the full height, so their colours win in the corners.
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos, bool) override {
    auto* gc = reinterpret_cast<ui::GraphicsContext*>(hdc);
    if (!gc) return;
    auto visible = [](const litehtml::border& side) {
      return side.width > 0 && side.style != litehtml::border_style_none && side.style != litehtml::border_style_hidden;
    };
    if (visible(b.top)) gc->fillRect(ui::Rect(pos.x, pos.y, pos.width, b.top.width), *colorOf(b.top.color));
    if (visible(b.bottom)) {
      gc->fillRect(ui::Rect(pos.x, pos.y + pos.height - b.bottom.width, pos.width, b.bottom.width),
                   *colorOf(b.bottom.color));
    }
    if (visible(b.left)) gc->fillRect(ui::Rect(pos.x, pos.y, b.left.width, pos.height), *colorOf(b.left.color));
    if (visible(b.right)) {
      gc->fillRect(ui::Rect(pos.x + pos.width - b.right.width, pos.y, b.right.width, pos.height),
                   *colorOf(b.right.color));
    }
  }
  // The caption may hold line breaks and indentation from the markup, which are folded into single
  // blanks.
  void set_caption(const litehtml::tchar_t* caption) override { title_ = collapsedWhitespace(caption ? caption : ""); }
  void set_base_url(const litehtml::tchar_t* base) override {
    const std::string url = resolved(base, nullptr);
    if (!url.empty()) baseURL_ = url;
  }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override {
    // An anchor without an address leads nowhere and is ignored.
    if (!url || !*url) return;
    // The page may be replaced by the answer: the view is told after this turn.
    auto target = resolved(url, nullptr);
    // An address that cannot be resolved is passed on as written, so the delegate is still asked
    // and the failure is reported by startNavigation().
    if (target.empty()) target = url;
    // The view may be gone by the next turn. The weak reference tells whether it still lives, and
    // the bare pointer is used only then, because the weak one is of the base type.
    std::weak_ptr<fnd::Object> weakView = view_->weak_from_this();
    WebView* view = view_;
    fnd::dispatchMain([weakView, view, target] {
      if (weakView.lock()) view->linkActivated(target);
    });
  }
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    if (tt == litehtml::text_transform_uppercase) {
      // The cast to unsigned char is needed because toupper() and tolower() are undefined for
      // negative values, which the bytes of non-ASCII UTF-8 text can be where char is signed.
      for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (tt == litehtml::text_transform_lowercase) {
      for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
      text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
  }
  // Gives the engine a style sheet's text. It cannot wait for the network here, so a sheet not yet
  // held is noted in missingStyleSheets_ and its text left untouched. parse() then fetches it and
  // builds the document again.
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {
    const std::string target = resolved(importedAddress(url).c_str(), baseurl.c_str());
    if (target.empty()) return;
    // Addresses inside the sheet, such as its pictures and its own imports, are relative to the
    // sheet and not to the page, so the base becomes the sheet's address.
    baseurl = target;
    auto it = styleSheets_.find(target);
    if (it != styleSheets_.end()) {
      text = it->second;
    } else if (loadableScheme(target)) {
      missingStyleSheets_.insert(target);
    }
  }
  // Each clip saves the context and is counted, so that del_clip() undoes exactly one and draw()
  // can undo what is left.
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
    if (!context_gc_) return;
    context_gc_->save();
    context_gc_->clipToRect(rectOf(pos));
    ++clipDepth_;
  }
  void del_clip() override {
    // An unmatched call must not restore a state that the caller of draw() saved, so the count
    // guards it.
    if (!context_gc_ || clipDepth_ <= 0) return;
    context_gc_->restore();
    --clipDepth_;
  }
  // The client area is the visible view, not the whole document, whose height may be greater.
  void get_client_rect(litehtml::position& client) const override {
    client.x = 0;
    client.y = 0;
    client.width = static_cast<int>(view_->bounds().size.width);
    client.height = static_cast<int>(view_->bounds().size.height);
  }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    // Null leaves the making of every element to the engine.
    return nullptr;
  }
  // Media queries are answered from the view's size, with the device taken to be as large as the
  // view.
  void get_media_features(litehtml::media_features& media) const override {
    const ui::Size size = view_->bounds().size;
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = static_cast<int>(size.width);
    media.height = media.device_height = static_cast<int>(size.height);
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "zh";
    culture = "CN";
  }

 private:
  struct PageFont {
    ui::FontRef font;
    unsigned int decoration = 0;
  };

  // An address of the page resolved against the base (or the given base); ""
  // when it cannot be resolved.
  std::string resolved(const char* reference, const char* base) const {
    if (!reference) return "";
    // The order is the given base, then the document's base, then the page's address. A picture in
    // a style sheet thus resolves against the sheet, which import_css() has set as its base.
    const std::string against = base && *base ? std::string(base) : (baseURL_.empty() ? pageURL_ : baseURL_);
    auto baseURL = fnd::URL::parse(against);
    // Without a usable base only a reference that is an address by itself can be kept.
    if (!baseURL) return fnd::URL::parse(reference) ? std::string(reference) : "";
    auto target = baseURL->resolve(reference);
    return target ? target->absoluteString() : "";
  }

  // Builds the document; style sheets it links that are not here yet are
  // fetched first, then it is built again with them.
  void parse() {
    // The engine fills this set again through import_css() while the document is built, so it must
    // be empty beforehand. Left over names would keep the page from ever counting as loaded.
    missingStyleSheets_.clear();
    title_.clear();
    // The new document is built before the assignment releases the old one, so for a moment both
    // hold fonts in fonts_.
    document_ = litehtml::document::createFromUTF8(html_.c_str(), this, &context_);
    // Imports are found in rounds: a sheet that has come may itself import another, which only the
    // next parse sees. Each answer, even a failed one, is stored in styleSheets_, so no round asks
    // for it again.
    if (!missingStyleSheets_.empty()) {
      for (const auto& url : missingStyleSheets_) {
        if (fetches_.count(url)) continue;
        fetches_[url] = Fetch::start(
            net::URLRequest(url),
            [this, url](const net::HTTPURLResponseRef& response, const fnd::Bytes& body, const fnd::ErrorRef& error) {
              // Taken out before the check below, which looks for missing sheets still in flight
              // and would otherwise find this one.
              fetches_.erase(url);
              // A sheet that failed counts as empty: the page shows without it.
              styleSheets_[url] = !error && response && response->statusCode() < 400 ? decodedText(response, body) : "";
              // Only the last sheet of the round builds the document again. With two missing, the
              // first to come is just stored and the second one starts parse().
              if (std::none_of(missingStyleSheets_.begin(), missingStyleSheets_.end(),
                               [&](const std::string& u) { return fetches_.count(u) > 0; })) {
                parse();
              }
            });
      }
      return;
    }
    // Pictures may still be on their way here. Loading ends with the document and its sheets, and
    // each picture that comes later goes through relayout().
    loading_ = false;
    view_->pageDidLoad();
  }
  // A picture came: laid out again, and shown when this is the page on screen
  // (a page still waiting for its style sheets is laid out when it comes).
  void relayout() {
    if (!document_ || width_ <= 0) return;
    render(width_);
    view_->documentLaidOut();
  }

  friend class ::web::WebView;
  // The view owns the page and outlives it, so a bare pointer is enough and no ring of ownership
  // arises.
  WebView* view_;
  net::URLRequest request_;
  litehtml::context context_;
  // Members are destroyed in reverse order, so fonts_ would go before this one while the document
  // still calls delete_font(). That is why the destructor resets it by hand.
  litehtml::document::ptr document_;
  std::shared_ptr<Fetch> main_;
  // Style sheets and pictures in flight, by resolved address. An entry means that its completion
  // is still to come.
  std::map<std::string, std::shared_ptr<Fetch>> fetches_;
  std::map<std::string, std::string> styleSheets_;
  std::set<std::string> missingStyleSheets_;
  // No entry means never asked for or still in flight, and a null entry means there is no picture
  // to be had.
  std::map<std::string, ui::ImageRef> images_;
  std::map<int, PageFont> fonts_;
  // Counts on over all documents of the page and is not reset by parse(). The old document gives
  // its fonts back after the new one has taken its own, so a number used twice would erase a font
  // still in use.
  int lastFont_ = 0;
  std::string html_, source_, title_, pageURL_, baseURL_;
  bool loading_ = false;
  double width_ = 0;
  // Set only while draw() runs. The clip callbacks do nothing when it is null.
  ui::GraphicsContext* context_gc_ = nullptr;
  int clipDepth_ = 0;
};

namespace {

void DocumentView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
  if (page_) page_->draw(context, rect);
}

void DocumentView::touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event*) {
  // Only the first touch counts, in this view's coordinates, so scrolling is already allowed for.
  if (page_ && !touches.empty()) page_->press(touches.front()->locationInView(this), true);
}

void DocumentView::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event*) {
  if (page_ && !touches.empty()) page_->press(touches.front()->locationInView(this), false);
}

}  // namespace

WebView::WebView(const ui::Rect& frame) : ui::View(frame) {
  scrollView_ = std::make_shared<ui::ScrollView>(bounds());
  scrollView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(scrollView_);
}

WebView::~WebView() {
  // The document view is a member and goes only after this body, and others may hold it longer
  // still, so it must forget the page before the page is destroyed.
  if (auto* doc = dynamic_cast<DocumentView*>(documentView_.get())) doc->detach();
  page_.reset();
}

void WebView::loadRequest(const net::URLRequest& request) { startNavigation(request, WebViewNavigationType::Other); }

void WebView::reload() {
  // Before a first accepted navigation there is nothing to repeat. A page that failed to load can
  // be reloaded, since its request was kept when it began.
  if (request_) startNavigation(*request_, WebViewNavigationType::Reload);
}

// Stops both the page being fetched and the pictures still coming for the shown one. The shown
// page stays and the delegate is not told.
void WebView::stopLoading() {
  fnd::assertMainThread();
  if (pending_) pending_->stop();
  pending_ = nullptr;
  if (page_) page_->stop();
}

bool WebView::isLoading() const { return pending_ != nullptr || (page_ && page_->loading()); }

const std::string& WebView::pageURL() const {
  // The result is a reference, so the empty string must outlive the call.
  static const std::string none;
  return page_ ? page_->pageURL() : none;
}

const std::string& WebView::documentTitle() const {
  static const std::string none;
  return page_ ? page_->title() : none;
}

const std::string& WebView::pageSource() const {
  static const std::string none;
  return page_ ? page_->source() : none;
}

double WebView::contentHeight() const { return page_ ? page_->height() : 0; }

// A tapped link takes the same way as any other navigation, so the delegate may refuse it.
void WebView::linkActivated(const std::string& href) {
  startNavigation(net::URLRequest(href), WebViewNavigationType::LinkClicked);
}

void WebView::startNavigation(const net::URLRequest& request, WebViewNavigationType type) {
  fnd::assertMainThread();
  auto delegate = delegate_.lock();
  // The delegate is asked before anything changes. A refusal leaves the shown page, a load under
  // way and the request for reload() as they were.
  if (delegate && !delegate->webViewShouldStartLoadWithRequestNavigationType(*this, request, type)) return;
  if (!loadableScheme(request.url())) {
    if (delegate) delegate->webViewDidFailLoadWithError(*this, unsupportedURLError(request.url()));
    return;
  }
  // A newer navigation replaces one still loading. The older one is cancelled and its completion
  // never runs, so the delegate hears neither a finish nor a failure for it.
  if (pending_) pending_->stop();
  request_ = request;
  // The shown page stays until the new one has come.
  auto next = std::make_shared<WebPage>(this, request);
  // Stored before the load begins, because pageDidLoad() and pageDidFail() act on pending_.
  pending_ = next;
  next->start();
  if (delegate) delegate->webViewDidStartLoad(*this);
}

void WebView::pageDidLoad() {
  if (pending_) {
    // The old document view must let go of its page first, as the assignment to page_ below
    // destroys that page.
    if (auto* doc = dynamic_cast<DocumentView*>(documentView_.get())) doc->detach();
    if (documentView_) documentView_->removeFromSuperview();
    // The move leaves pending_ empty, so isLoading() no longer counts it.
    page_ = std::move(pending_);
    // The height starts at 0 and is set by layoutSubviews(), which knows it once the page has been
    // rendered.
    documentView_ = std::make_shared<DocumentView>(ui::Rect(0, 0, bounds().size.width, 0), page_.get());
    documentView_->setBackgroundColor(ui::Color::clearColor());
    scrollView_->addSubview(documentView_);
    scrollView_->setContentOffset(scrollView_->minimumContentOffset());
  }
  // No real width is -1, so the next layout is sure to render the page even when the view's width
  // has not changed.
  laidOutWidth_ = -1;
  setNeedsLayout();
  // Laid out at once, so that contentHeight() is already true when the delegate hears of the
  // finish.
  layoutIfNeeded();
  if (auto delegate = delegate_.lock()) delegate->webViewDidFinishLoad(*this);
}

void WebView::pageDidFail(const fnd::ErrorRef& error) {
  // Only the pending page is dropped. The page shown before stays on screen and can still be used.
  pending_ = nullptr;
  if (auto delegate = delegate_.lock()) delegate->webViewDidFailLoadWithError(*this, error);
}

// Called when a picture has changed the layout. The layout pass that follows takes up the new
// height for the document view and the scroll range.
void WebView::documentLaidOut() {
  laidOutWidth_ = -1;
  setNeedsLayout();
  if (documentView_) documentView_->setNeedsDisplay();
}

void WebView::layoutSubviews() {
  scrollView_->setFrame(bounds());
  if (!page_ || !documentView_) return;
  const double width = bounds().size.width;
  // Text flow depends on the width alone, so a change of height moves the frames without a new
  // render.
  if (width != laidOutWidth_) {
    page_->render(width);
    laidOutWidth_ = width;
  }
  const double height = page_->height();
  // The document view covers at least the visible area. A page 100 high in a view of 480 gets a
  // view of 480, so drawing and taps reach the whole of it.
  documentView_->setFrame(ui::Rect(0, 0, width, std::max(height, bounds().size.height)));
  documentView_->setNeedsDisplay();
  // The scroll range uses the page's own height and not the enlarged frame, so a short page is not
  // reported as longer than it is.
  scrollView_->setContentSize({width, height});
}

}  // namespace web
