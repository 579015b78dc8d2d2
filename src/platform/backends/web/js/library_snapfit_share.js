// The share driver's page side (WebShare). Runs on the page's thread.
mergeInto(LibraryManager.library, {
  // Offers `text` and a link to this page with `query` ("?puzzle=...") to
  // the share sheet, else writes both to the clipboard: 2 for the sheet, 1
  // for the clipboard, 0 when the page has neither. Module.snapfitShare
  // records the last text, link and way, for the page's tests.
  snapfit_share_text__sig : 'iiii',
  snapfit_share_text : function(title, text, query) {
    var t = UTF8ToString(title), body = UTF8ToString(text), q = UTF8ToString(query);
    var link = q ? location.origin + location.pathname + q : "";
    var how = navigator.share ? 2 : (navigator.clipboard && navigator.clipboard.writeText) ? 1 : 0;
    Module.snapfitShare = {text : body, url : link, how : how};
    if (how == 2) {
      var data = {title : t, text : body};
      if (link) data.url = link;
      navigator.share(data).catch(function() {});
    } else if (how == 1) {
      navigator.clipboard.writeText(link ? body + " " + link : body).catch(function() {});
    }
    return how;
  },
  // Reads the clipboard and answers snapfit_web_pasted ("" when refused).
  snapfit_share_read_clipboard__deps : [ 'malloc', 'free', 'snapfit_web_pasted' ],
  snapfit_share_read_clipboard__sig : 'v',
  snapfit_share_read_clipboard : function() {
    var give = function(text) {
      var size = lengthBytesUTF8(text) + 1;
      var p = _malloc(size);
      stringToUTF8(text, p, size);
      _snapfit_web_pasted(p);
      _free(p);
    };
    if (navigator.clipboard && navigator.clipboard.readText) {
      navigator.clipboard.readText().then(give, function() { give(""); });
    } else {
      give("");
    }
  },
});
