#include "feedreader/views/web/page_hook_messages.h"

#include <cstring>
#include <jsc/jsc.h>

// The view's hooks, put into every page and frame at its start in the view's
// own script world: the page neither sees them nor reaches their message
// handler, and its own handlers of the same events run as before.
// - A left press (a real one, not a script's) whose element, or an element
//   above it below the body, is an anchor reports the anchor: "link" with
//   its href, rel and type.
// - The page going away reports "unload".
// - When the view answers "watch" with true, positioned DIV and SPAN
//   elements with an id are watched (changes of their style or class, and
//   their boxes on every frame drawn); each move reports "move" with the
//   element's key, its id and whether its style already hides it, and the
//   answer true hides and empties it. Scrolling is no move: it changes an
//   element's place either on the screen or on the page, never both.
const char* const kPageHooksHandler = "tidewellHooks";
const char* const kPageHooksScript = R"JS((function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var h = handlers && handlers.tidewellHooks;
  if (!h) return;
  function post(message, then) {
    var reply = null;
    try { reply = h.postMessage(message); } catch (e) { return; }
    if (then && reply && typeof reply.then === 'function') reply.then(then, function () {});
  }
  window.addEventListener('mousedown', function (e) {
    if (!e.isTrusted || e.button !== 0) return;
    for (var n = e.target; n && n.nodeType === 1; n = n.parentElement) {
      var tag = String(n.tagName).toUpperCase();
      if (tag === 'FRAME' || tag === 'IFRAME' || tag === 'BODY') return;
      if (tag === 'A') {
        if (n instanceof HTMLAnchorElement)
          post({kind: 'link', href: String(n.href), rel: n.getAttribute('rel') || '',
                type: n.getAttribute('type') || ''});
        return;
      }
    }
  }, true);
  window.addEventListener('pagehide', function (e) {
    if (e.isTrusted) post({kind: 'unload'});
  }, true);
  function watch() {
    var lists = [document.getElementsByTagName('div'), document.getElementsByTagName('span')];
    var page = Math.random().toString(36).slice(2) + Date.now().toString(36);
    var seen = new WeakMap(), next = 1;
    function place(e) {
      var r = e.getBoundingClientRect();
      return {x: r.left, y: r.top, px: r.left + window.scrollX, py: r.top + window.scrollY};
    }
    function look(e) {
      if (!e.id) return;
      var s = seen.get(e), now = place(e);
      if (!s) {
        seen.set(e, {key: page + ':' + (next++), at: now, done: false});
        return;
      }
      var was = s.at;
      s.at = now;
      if (s.done || (now.x === was.x && now.y === was.y) || (now.px === was.px && now.py === was.py))
        return;
      if (window.getComputedStyle(e).position === 'static') return;
      post({kind: 'move', key: s.key, id: String(e.id), hidden: e.style.visibility === 'hidden'},
           function (hide) {
             if (hide !== true) return;
             s.done = true;
             e.style.visibility = 'hidden';
             e.innerHTML = '';
           });
    }
    function sample() {
      for (var l = 0; l < lists.length; l++)
        for (var i = 0; i < lists[l].length; i++) look(lists[l][i]);
      window.requestAnimationFrame(sample);
    }
    new MutationObserver(function (changes) {
      for (var i = 0; i < changes.length; i++) {
        var t = changes[i].target;
        if (t.nodeType === 1 && (t.tagName === 'DIV' || t.tagName === 'SPAN')) look(t);
      }
    }).observe(document, {attributes: true, subtree: true, attributeFilter: ['style', 'class']});
    sample();
  }
  function start() {
    post({kind: 'watch'}, function (on) { if (on === true) watch(); });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})())JS";

namespace
{
// Longest element key and id, rel and type a page's hooks hand over.
constexpr size_t kMaxHookKey = 64;
constexpr size_t kMaxHookText = 1024;

// A text field of a hook's message: false when it is missing, no text or
// longer than nMax bytes.
bool TextProperty(JSCValue* object, const char* name, size_t nMax, CString& text)
{
    JSCValue* value = jsc_value_object_get_property(object, name);
    bool ok = false;
    if (value && jsc_value_is_string(value))
    {
        char* s = jsc_value_to_string(value);
        if (s && strlen(s) <= nMax)
        {
            text = s;
            ok = true;
        }
        g_free(s);
    }
    if (value) g_object_unref(value);
    return ok;
}

bool BoolProperty(JSCValue* object, const char* name, bool& flag)
{
    JSCValue* value = jsc_value_object_get_property(object, name);
    bool ok = value && jsc_value_is_boolean(value);
    if (ok) flag = jsc_value_to_boolean(value);
    if (value) g_object_unref(value);
    return ok;
}
} // namespace

bool IsAcceptablePageAddress(const char* pszAddress)
{
    if (!pszAddress) return false;
    size_t length = strnlen(pszAddress, kMaxPageAddress + 1);
    if (length > kMaxPageAddress) return false;
    for (size_t i = 0; i < length; ++i)
    {
        unsigned char c = (unsigned char)pszAddress[i];
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

CPageHookMessage ReadPageHookMessage(JSCValue* message)
{
    CPageHookMessage m;
    CString kind;
    if (!message || !jsc_value_is_object(message) || !TextProperty(message, "kind", 16, kind))
        return m;
    if (kind == "link")
    {
        if (TextProperty(message, "href", kMaxPageAddress, m.strHref) &&
            IsAcceptablePageAddress(m.strHref) &&
            TextProperty(message, "rel", kMaxHookText, m.strRel) &&
            TextProperty(message, "type", kMaxHookText, m.strType))
            m.kind = CPageHookMessage::Link;
    }
    else if (kind == "unload")
        m.kind = CPageHookMessage::Unload;
    else if (kind == "watch")
        m.kind = CPageHookMessage::Watch;
    else if (kind == "move")
    {
        if (TextProperty(message, "key", kMaxHookKey, m.strKey) &&
            TextProperty(message, "id", kMaxHookText, m.strId) &&
            BoolProperty(message, "hidden", m.bHidden))
            m.kind = CPageHookMessage::Move;
    }
    return m;
}
