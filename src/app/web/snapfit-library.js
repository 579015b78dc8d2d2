// JavaScript library functions the browser build links in.
mergeInto(LibraryManager.library, {
  // SDL's Web Audio output calls these two, and this emscripten does not
  // include them by itself.
  snapfit_web_keep_audio_helpers__deps : [ '$autoResumeAudioContext', '$dynCall' ],
  snapfit_web_keep_audio_helpers : function() {},
});
