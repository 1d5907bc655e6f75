/*
 * Ties the shown text to the file's stamp. Open and Save set both the text and the stamp. Adopt
 * sets only the stamp and marks any text as edited. ChangedOnDisk compares a fresh stamp with the
 * kept one.
 */
#include "toolkit/TrackedTextFile.h"

#include "toolkit/Encoding.h"

namespace tk {

String TTrackedTextFile::Open(const String& Path) {
  FPath = Path;
  FShown.clear();
  FUnread = false;
  // Taken before reading: a change made while we read shows as one later.
  FStamp = FileStampOf(Path);
  if (!FileExists(Path)) return FShown;
  String text = NormalizeLineBreaks(LoadTextFile(Path));
  for (wchar_t& c : text)
    if (c == L'\0') c = L'\uFFFD';
  FShown = text;
  return text;
}

void TTrackedTextFile::Adopt(const String& Path) {
  FPath = Path;
  FStamp = FileStampOf(Path);
  FUnread = true;
}

bool TTrackedTextFile::ChangedOnDisk() const {
  const TFileStamp now = FileStampOf(FPath);
  return now.Exists && !(now == FStamp);
}

void TTrackedTextFile::Save(const String& Text) {
  SaveFileReplacing(FPath, EncodeAnsiOrUtf8(Text));
  FShown = Text;
  FUnread = false;
  // The stamp is taken after writing, so this program's own save is not later seen as another
  // program's change.
  FStamp = FileStampOf(FPath);
}

}  // namespace tk
