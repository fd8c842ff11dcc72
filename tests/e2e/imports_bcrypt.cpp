// A program that imports bcrypt.dll by its import table, as the patcher once
// did: the control that shows a planted bcrypt.dll is loaded where the
// end-to-end test plants it, and that the import check sees such an import.
#include <windows.h>
// After windows.h, which defines the types it uses.
#include <bcrypt.h>

int main() {
  BCRYPT_ALG_HANDLE provider = nullptr;
  return BCryptOpenAlgorithmProvider(&provider, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0 ? 1 : 0;
}
