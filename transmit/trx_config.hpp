#pragma once
// Settings of one machine line, read from "<machine>.TRX" in the current folder. Every key has a
// built-in default, so a missing file or key leaves the default in force.
#include <cstdint>

#include "transmit/ini_file.hpp"
#include "transmit/stringa.hpp"

namespace transmit {

struct TrxConfig {
  // Builds the defaults, then reads "<machine>.TRX" (found case-insensitively; created empty when
  // there is none).
  explicit TrxConfig(const char* machine);
  TrxConfig() { defaults(); }

  void defaults();
  // Reads every key of the file at `path`, in the order of the file format's table.
  void ReadFile(const char* path);
  void Read(IniFile& ini);

  // The settings file's name in the current folder: the existing one whatever its case, else
  // "<machine>.TRX". `exists` tells which.
  static Stringa SettingsFile(const char* machine, bool* exists = nullptr);

  // [PARAMETRI GENERALI]
  uint8_t show_ascii;         // "mostra ascii": receive as an ASCII trace
  uint8_t disk_transfer;      // "tras. su disco" (kept, not used)
  uint8_t multiple_transfer;  // "tras. multipla" (kept, not used)
  // [TRASMISSIONE SERIALE]
  int port;                   // "porta": "COM<n>" gives n - 1; -1 when the value gives no index >= 0
  int baud;                   // "baud"
  char parity;                // "parita": first byte, 'N', 'O' or 'E'
  int data_bits;              // "bit dati"
  int stop_bits;              // "bit stop"
  uint8_t xonxoff;            // "xonxoff"
  int rtscts;                 // "rtscts": 0 none, 2 watched by the worker, 3 driver flow control
  int dtrdsr;                 // "dtrdsr": the same for DSR
  // [TRASMISSIONE SU DISCO] (kept, not used)
  Stringa name_format;        // "formato nome"
  Stringa extension;          // "estensione"
  Stringa disk_folder;        // the disk folder (no key of its own)
  // [FORMATO PROGRAMMA]
  Stringa head;               // "testa"
  Stringa tail;               // "coda"
  Stringa program_start;      // "inizio programma"
  Stringa program_end;        // "fine programma"
  Stringa line_start;         // "inizio riga"
  Stringa line_end;           // "fine riga"
  Stringa ignore;             // "ignora"
  Stringa ignore_rx;          // "ignoraRx": bytes the reception skips
  Stringa ignore_line;        // "ignora riga" (kept, not used)
  int max_length;             // "maxlen" (kept, not used)
  int timeout_s;              // "time out": seconds of silence allowed; 0 = no limit
  // Presence flags of the six framing texts: set to (value not empty) when the key is present.
  uint8_t has_head, has_tail, has_program_start, has_program_end, has_line_start, has_line_end;
  // [CONFIGURAZIONE AVANZATA]
  Stringa end_before;         // "fine prima": comma-separated list
  Stringa send_before;        // "manda prima"
  Stringa end_after;          // "fine dopo"
  Stringa send_after;         // "manda dopo"
  uint8_t send_before_on;     // the "manda prima" switch
  uint8_t send_after_on;      // the "manda dopo" switch
  uint8_t colon_to_o;         // "cambia due punti"
  uint8_t ask_program_number; // "chiedi num. prog" (kept, not used)
  Stringa comment_file;       // "file commenti" (kept, not used)
  // [REMOTO]
  Stringa command_start;      // "inizio comandi"
  Stringa comment_start;      // "inizio commento"
  Stringa comment_end;        // "fine commento"
  Stringa number_start;       // "inizio num. prog."
  Stringa name_start;         // "inizio nome"
  Stringa name_end;           // "fine nome"
  Stringa search_root;        // "dir. inizio ricerca"
  Stringa upload_folder;      // "dir. scarico"
  uint8_t notify_control;     // "notifica CN"
  int remote_wait_s;          // "attesa remoto"
  // Characters of requested names; '\0' (an empty value) switches the rule off.
  char dot_char;              // "punto"
  char number_char;           // "diesis"
  char blank_char;            // "spazio"
  char backslash_char;        // "backslash"
  char all_char;              // "asterisco"
  // [OPZIONI TX SERIALE]
  int xon;                    // "xon"
  int xoff;                   // "xoff"
  uint8_t wait_xon;           // "aspetta xon"
  // [RINUMERAZIONE] (kept, not used)
  char number_prefix;         // "car.prima num."
  char number_suffix;         // "car.dopo num."
  uint8_t slashed_block;      // "blocco barrato"
  Stringa ignore_lines;       // "ignora righe"
  uint8_t references;         // "riferimenti"
  int max_line_number;        // "massimo num. riga"
};

}  // namespace transmit
