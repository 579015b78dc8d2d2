// The text input's page side (WebTextInput). Runs on the page's thread.
mergeInto(LibraryManager.library, {
  // Shows the page's own <input> over the game's field (x, y, width, height
  // in CSS pixels of the canvas, top left origin) holding `text`, and focuses
  // it so a phone's keyboard opens. Browsers open the keyboard only inside a
  // user's gesture, and the game hears of a tap in the frame after it, so the
  // focus comes at once while the tap's activation holds and otherwise at the
  // next touchend or click. Every change of the text goes to the game whole
  // (with the caret in characters); Enter accepts and Escape cancels.
  snapfit_text_input_start__deps : [ 'malloc', 'free', 'snapfit_web_text_changed',
                                     'snapfit_web_text_key', 'snapfit_text_input_place' ],
  snapfit_text_input_start__sig : 'viidddd',
  snapfit_text_input_start : function(textPtr, maxChars, x, y, width, height) {
    var field = Module.snapfitTextInput;
    if (!field) {
      var input = document.createElement("input");
      input.type = "text";
      input.id = "snapfit-text-input";
      input.autocomplete = "off";
      input.spellcheck = false;
      input.setAttribute("enterkeyhint", "done");
      input.setAttribute("aria-label", "Title");
      var st = input.style;
      st.position = "fixed";
      st.zIndex = "10";
      st.margin = "0";
      st.border = "none";
      st.outline = "none";
      st.background = "transparent";
      st.color = "#f5f7fc";
      st.caretColor = "#ffb33b";
      st.fontFamily = "Inter, system-ui, sans-serif";
      st.boxSizing = "border-box";
      st.display = "none";
      document.body.appendChild(input);
      field = Module.snapfitTextInput = {input : input, wanted : false, shown : false};
      var send = function() {
        var value = input.value;
        var caret = Array.from(value.slice(0, input.selectionStart || 0)).length;
        var size = lengthBytesUTF8(value) + 1;
        var ptr = _malloc(size);
        stringToUTF8(value, ptr, size);
        _snapfit_web_text_changed(ptr, caret);
        _free(ptr);
      };
      input.addEventListener("input", send);
      input.addEventListener("keydown", function(e) {
        if (e.isComposing) return;
        if (e.key === "Enter") {
          e.preventDefault();
          send();
          _snapfit_web_text_key(1);
        } else if (e.key === "Escape") {
          e.preventDefault();
          _snapfit_web_text_key(0);
        }
      });
      field.focus = function() {
        field.wanted = false;
        input.focus();
        var end = input.value.length;
        input.setSelectionRange(end, end);
      };
      var onGesture = function() {
        if (field.wanted && field.shown) field.focus();
      };
      document.addEventListener("touchend", onGesture, true);
      document.addEventListener("click", onGesture, true);
    }
    var input = field.input;
    input.value = UTF8ToString(textPtr);
    input.maxLength = maxChars;
    _snapfit_text_input_place(x, y, width, height);
    input.style.display = "block";
    field.shown = true;
    if (!navigator.userActivation || navigator.userActivation.isActive) {
      field.focus();
    } else {
      field.wanted = true;
    }
  },

  // Moves the input over the game's field again (a turned or resized screen).
  snapfit_text_input_place__sig : 'vdddd',
  snapfit_text_input_place : function(x, y, width, height) {
    var field = Module.snapfitTextInput;
    if (!field) return;
    var st = field.input.style;
    st.left = x + "px";
    st.top = y + "px";
    st.width = width + "px";
    st.height = height + "px";
    // The game's field shows its text at about 0.28 of its height, inset by
    // 4 % of its width; 16 px at least, so a phone does not zoom the page.
    st.fontSize = Math.max(16, Math.round(height * 0.3)) + "px";
    st.padding = "0 " + Math.round(width * 0.04) + "px";
  },

  // Hides the input; the phone's keyboard closes with it.
  snapfit_text_input_stop__sig : 'v',
  snapfit_text_input_stop : function() {
    var field = Module.snapfitTextInput;
    if (!field) return;
    field.wanted = false;
    field.shown = false;
    field.input.blur();
    field.input.style.display = "none";
  },
});
