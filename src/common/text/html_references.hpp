// Written by scripts/html-references; do not edit.
// The named character references of HTML that MaskKnownValues reads: each name, then two bytes of 0x80 and up
// holding its code point (seven bits each, high first; a first byte of 0xE0 or 0xE1 marks a name HTML reads
// without its ";" too), sorted by name.
#pragma once

#include <cstddef>
#include <string_view>

namespace text::detail {

inline constexpr std::size_t kLongestHtmlName = 16;
inline constexpr std::size_t kLongestLegacyHtmlName = 6;
inline constexpr std::string_view kHtmlReferences =
    "AElig\341\306AMP\340\246Aacute\341\301Acirc\341\302Agrave\341\300Alpha\207\221Aring\341\305"
    "Atilde\341\303Auml\341\304Beta\207\222COPY\341\251Ccedil\341\307Cedilla\201\270CenterDot\201\267"
    "Chi\207\247Dagger\300\241Delta\207\224DiacriticalAcute\201\264DiacriticalGrave\200\340Dot\201\250"
    "DoubleDot\201\250ETH\341\320Eacute\341\311Ecirc\341\312Egrave\341\310Epsilon\207\225Eta\207\227"
    "Euml\341\313GT\340\276Gamma\207\223Hat\200\336Iacute\341\315Icirc\341\316Igrave\341\314Iota\207\231"
    "Iuml\341\317Kappa\207\232LT\340\274Lambda\207\233Mu\207\234NewLine\200\212NonBreakingSpace\201\240"
    "Ntilde\341\321Nu\207\235OElig\202\322Oacute\341\323Ocirc\341\324Ograve\341\322Omega\207\251"
    "Omicron\207\237Oslash\341\330Otilde\341\325Ouml\341\326Phi\207\246Pi\207\240PlusMinus\201\261"
    "Prime\300\263Psi\207\250QUOT\340\242REG\341\256Rho\207\241Scaron\202\340Sigma\207\243THORN\341\336"
    "Tab\200\211Tau\207\244Theta\207\230Uacute\341\332Ucirc\341\333Ugrave\341\331UnderBar\200\337"
    "Upsilon\207\245Uuml\341\334VerticalLine\200\374Xi\207\236Yacute\341\335Yuml\202\370Zeta\207\226"
    "aacute\341\341acirc\341\342acute\341\264aelig\341\346agrave\341\340alefsym\302\265alpha\207\261"
    "amp\340\246and\304\247ang\304\240angst\201\305apos\200\247aring\341\345ast\200\252asymp\304\310"
    "atilde\341\343auml\341\344bdquo\300\236beta\207\262brvbar\341\246bsol\200\334bull\300\242cap\304\251"
    "ccedil\341\347cedil\341\270cent\341\242centerdot\201\267chi\207\307circ\205\306circledR\201\256"
    "clubs\314\343colon\200\272comma\200\254commat\200\300cong\304\305copy\341\251crarr\303\265cup\304\252"
    "curren\341\244dArr\303\323dagger\300\240darr\303\223deg\341\260delta\207\264diams\314\346die\201\250"
    "div\201\367divide\341\367dollar\200\244eacute\341\351ecirc\341\352egrave\341\350empty\304\205"
    "emsp\300\203ensp\300\202epsilon\207\265equals\200\275equiv\304\341eta\207\267eth\341\360euml\341\353"
    "euro\301\254excl\200\241exist\304\203fnof\203\222forall\304\200frac12\341\275frac14\341\274"
    "frac34\341\276frasl\300\304gamma\207\263ge\304\345grave\200\340gt\340\276hArr\303\324half\201\275"
    "harr\303\224hearts\314\345hellip\300\246iacute\341\355icirc\341\356iexcl\341\241igrave\341\354"
    "image\302\221infin\304\236int\304\253iota\207\271iquest\341\277isin\304\210iuml\341\357kappa\207\272"
    "lArr\303\320lambda\207\273lang\317\350laquo\341\253larr\303\220lbrace\200\373lbrack\200\333lceil\306\210"
    "lcub\200\373ldquo\300\234le\304\344lfloor\306\212lowast\304\227lowbar\200\337loz\313\312lpar\200\250"
    "lrm\300\216lsaquo\300\271lsqb\200\333lsquo\300\230lt\340\274macr\341\257mdash\300\224micro\341\265"
    "midast\200\252middot\341\267minus\304\222mu\207\274nabla\304\207nbsp\341\240ndash\300\223ne\304\340"
    "ni\304\213not\341\254notin\304\211nsub\305\204ntilde\341\361nu\207\275num\200\243oacute\341\363"
    "ocirc\341\364oelig\202\323ograve\341\362oline\300\276omega\207\311omicron\207\277oplus\305\225or\304\250"
    "ordf\341\252ordm\341\272oslash\341\370otilde\341\365otimes\305\227ouml\341\366para\341\266part\304\202"
    "percnt\200\245period\200\256permil\300\260perp\305\245phi\207\306pi\207\300piv\207\326plus\200\253"
    "plusmn\341\261pm\201\261pound\341\243prime\300\262prod\304\217prop\304\235psi\207\310quest\200\277"
    "quot\340\242rArr\303\322radic\304\232rang\317\351raquo\341\273rarr\303\222rbrace\200\375rbrack\200\335"
    "rceil\306\211rcub\200\375rdquo\300\235real\302\234reg\341\256rfloor\306\213rho\207\301rlm\300\217"
    "rpar\200\251rsaquo\300\272rsqb\200\335rsquo\300\231sbquo\300\232scaron\202\341sdot\305\305sect\341\247"
    "semi\200\273shy\341\255sigma\207\303sigmaf\207\302sim\304\274sol\200\257spades\314\340strns\201\257"
    "sub\305\202sube\305\206sum\304\221sup\305\203sup1\341\271sup2\341\262sup3\341\263supe\305\207"
    "szlig\341\337tau\207\304there4\304\264theta\207\270thetasym\207\321thinsp\300\211thorn\341\376"
    "tilde\205\334times\341\327trade\302\242uArr\303\321uacute\341\372uarr\303\221ucirc\341\373ugrave\341\371"
    "uml\341\250upsih\207\322upsilon\207\305uuml\341\374verbar\200\374vert\200\374weierp\302\230xi\207\276"
    "yacute\341\375yen\341\245yuml\341\377zeta\207\266zwj\300\215zwnj\300\214";

}  // namespace text::detail
