// The colours that may be written into a style or a CSS variable. Documents,
// projects and settings can come from imports, backups and other devices;
// only values of this grammar reach the page's styles, so a stored value can
// neither add declarations nor load anything (url(), image-set() …).

const kNamedColors: ReadonlySet<string> = new Set([
  'aliceblue', 'antiquewhite', 'aqua', 'aquamarine', 'azure', 'beige', 'bisque', 'black', 'blanchedalmond',
  'blue', 'blueviolet', 'brown', 'burlywood', 'cadetblue', 'chartreuse', 'chocolate', 'coral',
  'cornflowerblue', 'cornsilk', 'crimson', 'cyan', 'darkblue', 'darkcyan', 'darkgoldenrod', 'darkgray',
  'darkgreen', 'darkgrey', 'darkkhaki', 'darkmagenta', 'darkolivegreen', 'darkorange', 'darkorchid',
  'darkred', 'darksalmon', 'darkseagreen', 'darkslateblue', 'darkslategray', 'darkslategrey',
  'darkturquoise', 'darkviolet', 'deeppink', 'deepskyblue', 'dimgray', 'dimgrey', 'dodgerblue', 'firebrick',
  'floralwhite', 'forestgreen', 'fuchsia', 'gainsboro', 'ghostwhite', 'gold', 'goldenrod', 'gray', 'green',
  'greenyellow', 'grey', 'honeydew', 'hotpink', 'indianred', 'indigo', 'ivory', 'khaki', 'lavender',
  'lavenderblush', 'lawngreen', 'lemonchiffon', 'lightblue', 'lightcoral', 'lightcyan',
  'lightgoldenrodyellow', 'lightgray', 'lightgreen', 'lightgrey', 'lightpink', 'lightsalmon',
  'lightseagreen', 'lightskyblue', 'lightslategray', 'lightslategrey', 'lightsteelblue', 'lightyellow',
  'lime', 'limegreen', 'linen', 'magenta', 'maroon', 'mediumaquamarine', 'mediumblue', 'mediumorchid',
  'mediumpurple', 'mediumseagreen', 'mediumslateblue', 'mediumspringgreen', 'mediumturquoise',
  'mediumvioletred', 'midnightblue', 'mintcream', 'mistyrose', 'moccasin', 'navajowhite', 'navy', 'oldlace',
  'olive', 'olivedrab', 'orange', 'orangered', 'orchid', 'palegoldenrod', 'palegreen', 'paleturquoise',
  'palevioletred', 'papayawhip', 'peachpuff', 'peru', 'pink', 'plum', 'powderblue', 'purple',
  'rebeccapurple', 'red', 'rosybrown', 'royalblue', 'saddlebrown', 'salmon', 'sandybrown', 'seagreen',
  'seashell', 'sienna', 'silver', 'skyblue', 'slateblue', 'slategray', 'slategrey', 'snow', 'springgreen',
  'steelblue', 'tan', 'teal', 'thistle', 'tomato', 'turquoise', 'violet', 'wheat', 'white', 'whitesmoke',
  'yellow', 'yellowgreen', 'transparent', 'currentcolor',
]);

const kNumber = /^[+-]?(\d+\.?\d*|\.\d+)(%|deg|rad|grad|turn)?$/;

function isFunctionColor(text: string): boolean {
  const match = /^(rgba?|hsla?)\(([^()]*)\)$/.exec(text);
  if (!match) return false;
  let components = 0;
  let slash = false;
  for (const part of match[2].split(/([ ,\t/])/)) {
    if (part === '/') {
      if (slash || components !== 3) return false;
      slash = true;
    } else if (part !== '' && !/^[ ,\t]$/.test(part)) {
      if (!kNumber.test(part)) return false;
      components += 1;
    }
  }
  return components === 3 || components === 4;
}

/** True for `#` with 3, 4, 6 or 8 hex digits, a named colour, or rgb()/rgba()/hsl()/hsla() of plain numbers. */
export function isCssColor(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const text = value.replace(/^[ \t\r\n\f]+|[ \t\r\n\f]+$/g, '').toLowerCase();
  if (text === '') return false;
  if (text.startsWith('#')) return /^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/.test(text);
  if (text.includes('(')) return isFunctionColor(text);
  return kNamedColors.has(text);
}

/** The trimmed colour when `value` is one, else null. */
export function cssColorOrNull(value: unknown): string | null {
  return isCssColor(value) ? value.replace(/^[ \t\r\n\f]+|[ \t\r\n\f]+$/g, '') : null;
}
