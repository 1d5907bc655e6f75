// A text file shown in an edit window and written back only when its text
// was edited, never over a change another program made meanwhile: it keeps
// the text as shown (or last saved) and the file's stamp from then.
// Pure; one owner, one thread.
#pragma once

#include "toolkit/SysUtils.h"
#include "toolkit/Types.h"

namespace tk {

class TTrackedTextFile {
 public:
  // Reads Path for showing: decoded, every line break CR LF, and NULs (where
  // an edit window would end the text) shown as U+FFFD. A missing file shows
  // empty. When reading fails, the error (EFOpenError) is raised with an
  // empty text tracked, so the file is not written unless the user types.
  String Open(const String& Path);
  const String& Path() const { return FPath; }
  // Path becomes the file of a text put in the editor without reading it:
  // any text is an edit, to be written over the file as it is now.
  void Adopt(const String& Path);

  // Text differs from what was shown or last saved.
  bool Edited(const String& Text) const { return FUnread || Text != FShown; }
  // Another program's version is on the disk: the file is there and not as
  // it was read or last written. A file gone holds no text to lose, and
  // writing it back shows why when its folder is gone too.
  bool ChangedOnDisk() const;
  // Writes Text by the replacing save (ANSI when the code page holds it,
  // else UTF-8 with its mark); raises EFCreateError and tracks nothing new
  // when that fails.
  void Save(const String& Text);

 private:
  String FPath;
  String FShown;
  TFileStamp FStamp;
  bool FUnread = false;
};

}  // namespace tk
