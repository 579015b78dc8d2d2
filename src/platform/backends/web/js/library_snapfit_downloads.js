// The downloads' page side (WebDownloads). Runs on the page's thread (the
// DOM lives there; WebDownloads queues calls from other threads there).
mergeInto(LibraryManager.library, {
  // The exported picture becomes a download with the same name; the
  // in-memory copy goes (the browser keeps the file now).
  snapfit_download_file__deps : [ '$FS' ],
  snapfit_download_file__sig : 'vi',
  snapfit_download_file : function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    var bytes = FS.readFile(path);
    var blob = new Blob([bytes], {type : "image/png"});
    var link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = path.substring(path.lastIndexOf("/") + 1);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    FS.unlink(path);
  },
});
