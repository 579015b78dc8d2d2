// The picture chooser's page side (WebPictureChooser). Runs on the page's
// thread.
mergeInto(LibraryManager.library, {
  // The picture chooser: a hidden <input type=file accept="image/*"> (on a
  // phone it offers the camera and the gallery). Browsers open it only inside
  // a user's gesture, and the game learns of a tap in the frame after the
  // page's touchend, so snapfit_picture_chooser_open opens it at once when
  // the tap's activation still holds and otherwise at the next touchend or
  // click on the page. Files dropped on the page take the same way as a
  // chosen one (and the browser does not open them in place of the game). A
  // file larger than `limit` bytes is refused before it is read; otherwise
  // its bytes go to the game.
  snapfit_picture_chooser_install__deps : [ 'malloc', 'free', 'snapfit_web_picture_read',
                                            'snapfit_web_picture_too_large',
                                            'snapfit_web_picture_unreadable' ],
  snapfit_picture_chooser_install__sig : 'vd',
  snapfit_picture_chooser_install : function(limit) {
    var input = document.createElement("input");
    input.type = "file";
    input.accept = "image/*";
    input.id = "snapfit-picture-input";
    input.style.display = "none";
    document.body.appendChild(input);
    var chooser = Module.snapfitPictureChooser = {wanted : false, input : input};
    chooser.open = function() {
      chooser.wanted = false;
      input.value = "";
      input.click();
    };
    var onGesture = function() {
      if (chooser.wanted) chooser.open();
    };
    document.addEventListener("touchend", onGesture, true);
    document.addEventListener("click", onGesture, true);
    var take = function(file) {
      var name = file.name || "";
      var nameSize = lengthBytesUTF8(name) + 1;
      var namePtr = _malloc(nameSize);
      stringToUTF8(name, namePtr, nameSize);
      if (file.size > limit) {
        _snapfit_web_picture_too_large(namePtr, file.size);
        _free(namePtr);
        return;
      }
      file.arrayBuffer().then(function(buffer) {
        var bytes = new Uint8Array(buffer);
        var data = _malloc(bytes.length || 1);
        HEAPU8.set(bytes, data);
        _snapfit_web_picture_read(namePtr, data, bytes.length);
        _free(data);
        _free(namePtr);
      }, function(err) {
        console.error("snapfit: the chosen picture could not be read: " + err);
        _snapfit_web_picture_unreadable(namePtr);
        _free(namePtr);
      });
    };
    input.addEventListener("change", function() {
      var file = input.files && input.files[0];
      if (file) take(file);
    });
    var carriesFiles = function(e) {
      return e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types || [], "Files") >= 0;
    };
    document.addEventListener("dragover", function(e) {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = "copy";
    });
    document.addEventListener("drop", function(e) {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      var files = e.dataTransfer.files;
      for (var i = 0; i < files.length; ++i) take(files[i]);
    });
  },

  // Opens the chooser for the menu's "+": at once while the tap's user
  // activation holds (navigator.userActivation), else at the next gesture.
  snapfit_picture_chooser_open__sig : 'v',
  snapfit_picture_chooser_open : function() {
    var chooser = Module.snapfitPictureChooser;
    if (!chooser) return;
    if (navigator.userActivation && navigator.userActivation.isActive) {
      chooser.open();
    } else {
      chooser.wanted = true;
    }
  },
});
